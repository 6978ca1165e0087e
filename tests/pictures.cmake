# The drawn pictures of the client and the installer (only the Windows build draws them).
if(NOT PELLAR_NATIVE)
    get_target_property(client_dir pellar_client_pictures PELLAR_PICTURE_DIR)
    get_target_property(installer_dir pellar_installer_pictures PELLAR_PICTURE_DIR)
    get_target_property(client_pictures pellar_client_pictures PELLAR_PICTURES)
    get_target_property(installer_pictures pellar_installer_pictures PELLAR_PICTURES)

    # Both programs' pictures as resources of a test program.
    add_library(pellar_test_pictures OBJECT pictures.rc)
    target_include_directories(pellar_test_pictures PRIVATE ${CMAKE_SOURCE_DIR} ${client_dir} ${installer_dir})
    add_dependencies(pellar_test_pictures pellar_client_pictures_files pellar_installer_pictures_files)
    set_source_files_properties(pictures.rc PROPERTIES OBJECT_DEPENDS "${client_pictures};${installer_pictures}")
    set(pictures $<TARGET_OBJECTS:pellar_test_pictures>)

    pellar_add_test(pictures_test
        SOURCES pictures_test.cpp ${pictures}
        LIBS pellar_ui)

    # The contact sheet: every picture at its size and enlarged, on grey and on white, left in the
    # build folder to be looked at; the test checks sizes, cells, masks and the splash JPEG.
    add_test(NAME pictures_sheet
             COMMAND python3 ${CMAKE_CURRENT_SOURCE_DIR}/pictures_sheet_test.py ${client_dir} ${installer_dir} ${CMAKE_BINARY_DIR}/pictures_sheet.png)
    set_tests_properties(pictures_sheet PROPERTIES TIMEOUT 120)

    # The pictures drawn by Windows through image lists and as icons; the screenshot is left in
    # the build folder.
    add_executable(pictures_demo pictures_demo.cpp ${pictures})
    target_link_libraries(pictures_demo PRIVATE pellar_ui)
    add_test(NAME pictures_demo_screenshot
             COMMAND bash ${CMAKE_SOURCE_DIR}/tests/console_demo.sh ${CMAKE_BINARY_DIR}
                     $<TARGET_FILE:pictures_demo> ${CMAKE_BINARY_DIR}/pictures_demo.png
             WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
    set_tests_properties(pictures_demo_screenshot PROPERTIES TIMEOUT 60 RESOURCE_LOCK wineprefix)

    # A form made from its table alone with one control of every kind, using the programs'
    # pictures; the wrapper leaves form_rows.png in the tests' working folder to be looked at.
    pellar_add_test(form_rows_test SERIAL
        SOURCES form_rows_test.cpp ${pictures}
        LIBS pellar_components
        WRAP ${CMAKE_CURRENT_SOURCE_DIR}/screenshots.sh)
endif()
