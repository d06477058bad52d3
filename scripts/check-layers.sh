#!/usr/bin/env bash
# Checks the layering of a configured build: every header that a library's
# sources and headers include ("folder/…", relative to src/) must belong to
# the library itself or to one it links, directly or through others.
#   check-layers.sh [BUILD_DIR]
# The targets, their sources and their links come from CMake's file API; the
# query is written and the build folder configured again when no reply is
# there yet. A header belongs to the library whose sources lie in its folder.
set -euo pipefail
dir="${1:-build}"
query="$dir/.cmake/api/v1/query/codemodel-v2"
if ! ls "$dir"/.cmake/api/v1/reply/codemodel-v2-*.json >/dev/null 2>&1; then
  [ -f "$dir/CMakeCache.txt" ] || { echo "check-layers: $dir is not a configured build folder" >&2; exit 2; }
  mkdir -p "$(dirname "$query")" && touch "$query"
  cmake "$dir" >/dev/null
fi
exec python3 - "$dir" <<'EOF'
import glob, json, os, re, sys

reply = os.path.join(sys.argv[1], '.cmake', 'api', 'v1', 'reply')
index = json.load(open(sorted(glob.glob(os.path.join(reply, 'index-*.json')))[-1]))
codemodel = next(o for o in index['objects'] if o['kind'] == 'codemodel')
model = json.load(open(os.path.join(reply, codemodel['jsonFile'])))
source_root = model['paths']['source']
include_root = os.path.join(source_root, 'src')

libraries = {}   # name -> (folders of its sources, names it links)
ids = {}
for entry in model['configurations'][0]['targets']:
    target = json.load(open(os.path.join(reply, entry['jsonFile'])))
    ids[target['id']] = target['name']
    if target['type'] not in ('STATIC_LIBRARY', 'SHARED_LIBRARY', 'OBJECT_LIBRARY', 'INTERFACE_LIBRARY'):
        continue
    folders = {os.path.dirname(s['path']) for s in target.get('sources', [])
               if not s.get('isGenerated') and s['path'].endswith('.cpp')}
    libraries[target['name']] = (folders, [d['id'] for d in target.get('dependencies', [])])

owner = {}
for name, (folders, _) in libraries.items():
    for folder in folders:
        owner[folder] = name

include = re.compile(r'^\s*#\s*include\s+"([^"]+)"')
failures = 0
for name, (folders, deps) in sorted(libraries.items()):
    allowed = {name} | {ids.get(d, '') for d in deps}
    for folder in sorted(folders):
        absolute = os.path.join(source_root, folder)
        for file in sorted(os.listdir(absolute)):
            if not file.endswith(('.cpp', '.h')):
                continue
            path = os.path.join(absolute, file)
            with open(path, encoding='utf-8', errors='replace') as f:
                for number, line in enumerate(f, 1):
                    m = include.match(line)
                    if not m:
                        continue
                    header = os.path.normpath(os.path.join(include_root, m.group(1)))
                    if not os.path.isfile(header):
                        continue
                    target = owner.get(os.path.relpath(os.path.dirname(header), source_root))
                    if target is None or target in allowed:
                        continue
                    print('%s:%d includes header of %s, which %s does not link'
                          % (os.path.relpath(path, source_root), number, target, name))
                    failures += 1
if failures:
    print('check-layers: %d include(s) across layers' % failures, file=sys.stderr)
    sys.exit(1)
print('check-layers: %d libraries, every include within its links' % len(libraries))
EOF
