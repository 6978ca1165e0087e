# pellar_pictures(<target> SCRIPT <drawing script> RC <resource script>
#                 PICTURES <files the script writes> [JPEG <picture.ppm> <picture.jpg>])
#   Draws a program's pictures at build time into the folder "pictures" of the current build
#   folder and makes <target>, an OBJECT library of the compiled resource script that finds them
#   there. JPEG turns a drawn PPM into a JPEG. A resource object pulls in no symbol: add
#   $<TARGET_OBJECTS:<target>> to the executable's sources, or an archive would drop it. The
#   target's properties PELLAR_PICTURE_DIR and PELLAR_PICTURES name the folder and the files.
find_program(PELLAR_CONVERT convert REQUIRED)

function(pellar_pictures target)
    cmake_parse_arguments(P "" "SCRIPT;RC" "PICTURES;JPEG" ${ARGN})
    set(P_DIR ${CMAKE_CURRENT_BINARY_DIR}/pictures)
    set(outputs)
    foreach(picture IN LISTS P_PICTURES)
        list(APPEND outputs ${P_DIR}/${picture})
    endforeach()
    set(commands COMMAND python3 ${P_SCRIPT} ${P_DIR})
    if(P_JPEG)
        list(GET P_JPEG 0 ppm)
        list(GET P_JPEG 1 jpeg)
        list(APPEND outputs ${P_DIR}/${ppm} ${P_DIR}/${jpeg})
        # Baseline JPEG without metadata, so the same drawing gives the same bytes.
        list(APPEND commands COMMAND ${PELLAR_CONVERT} ${P_DIR}/${ppm} -strip -interlace none -quality 90
                                     ${P_DIR}/${jpeg})
    endif()
    add_custom_command(
        OUTPUT ${outputs}
        ${commands}
        DEPENDS ${P_SCRIPT} ${CMAKE_SOURCE_DIR}/tools/picture_kit.py
        VERBATIM)
    add_custom_target(${target}_files DEPENDS ${outputs})
    add_library(${target} OBJECT ${P_RC})
    target_include_directories(${target} PRIVATE ${P_DIR})
    add_dependencies(${target} ${target}_files)
    set_source_files_properties(${P_RC} PROPERTIES OBJECT_DEPENDS "${outputs}")
    set_target_properties(${target} PROPERTIES PELLAR_PICTURE_DIR ${P_DIR} PELLAR_PICTURES "${outputs}")
endfunction()
