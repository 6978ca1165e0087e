# Writes the sizes of the carried client and of the installer: cmake -DCLIENT=<exe> -DSETUP=<exe>
# -DOUT=<file> -P program_sizes.cmake
file(SIZE ${CLIENT} client)
file(SIZE ${SETUP} setup)
math(EXPR client_kb "(${client} + 1023) / 1024")
math(EXPR setup_kb "(${setup} + 1023) / 1024")
file(WRITE ${OUT} "Pellar20.exe (stripped) ${client} bytes (${client_kb} KB)\nPellarSetup.exe ${setup} bytes (${setup_kb} KB)\n")
message(STATUS "Pellar20.exe (stripped): ${client} bytes; PellarSetup.exe: ${setup} bytes")
