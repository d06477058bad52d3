// The design kit's window types and the creators it installs into a canvas.
