#include "plugin/PluginDefinitionImpl.h"

// The linker writes the bundle's symbol map there (see the bundle's build).
#ifndef SCRALL_MAP_FILE
#error "SCRALL_MAP_FILE must name the bundle's link map"
#endif

namespace {

// Version-4 identifiers of this product; they must never change.
const uint8_t kClassId1[16] = {0x6d, 0xce, 0x83, 0x21, 0x80, 0x06, 0x46, 0xc4,
                               0xb0, 0x2a, 0xad, 0x66, 0x9c, 0x3c, 0x75, 0x9c};
const uint8_t kClassId2[16] = {0x71, 0x28, 0x1e, 0x1d, 0x6c, 0xf0, 0x4b, 0xe8,
                               0xa5, 0xe8, 0x59, 0x2c, 0x06, 0xa2, 0x73, 0x78};
const uint8_t kClassId3[16] = {0xec, 0x75, 0xb4, 0x20, 0x65, 0xbf, 0x40, 0x9d,
                               0x9a, 0x6a, 0x65, 0xd0, 0x89, 0xe6, 0x7a, 0xbe};

} // namespace

const uint8_t* PluginDefinitionImpl::GetClassId1() const
{
    return kClassId1;
}

const uint8_t* PluginDefinitionImpl::GetClassId2() const
{
    return kClassId2;
}

const uint8_t* PluginDefinitionImpl::GetClassId3() const
{
    return kClassId3;
}

String PluginDefinitionImpl::GetMapFilePath() const
{
    return String(SCRALL_MAP_FILE);
}
