# The JPEG library, cross-built by scripts/setup.sh into <build>/deps/libjpeg (beside build/win).
# Gives the imported target pellar_jpeg.
set(PELLAR_JPEG_DIR "${CMAKE_BINARY_DIR}/../deps/libjpeg" CACHE PATH "Where scripts/setup.sh installed the JPEG library")
get_filename_component(pellar_jpeg_dir "${PELLAR_JPEG_DIR}" ABSOLUTE)

# Outside the cross compiler's own root: the toolchain file limits every search to it otherwise.
find_path(PELLAR_JPEG_INCLUDE_DIR jpeglib.h
          PATHS "${pellar_jpeg_dir}/include" NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
find_library(PELLAR_JPEG_LIBRARY NAMES libjpeg.a
             PATHS "${pellar_jpeg_dir}/lib" NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
if(NOT PELLAR_JPEG_INCLUDE_DIR OR NOT PELLAR_JPEG_LIBRARY)
    message(FATAL_ERROR "The JPEG library is missing in ${pellar_jpeg_dir}: run scripts/setup.sh "
                        "(with PELLAR_BUILD set to this build's parent folder when it is not build/)")
endif()

add_library(pellar_jpeg STATIC IMPORTED)
set_target_properties(pellar_jpeg PROPERTIES
    IMPORTED_LOCATION "${PELLAR_JPEG_LIBRARY}"
    INTERFACE_INCLUDE_DIRECTORIES "${PELLAR_JPEG_INCLUDE_DIR}")
