pellar_add_test(registry_test
    SOURCES registry_test.cpp
    LIBS pellar_ui)

pellar_add_test(timer_test
    SOURCES timer_test.cpp
    LIBS pellar_ui)

pellar_add_test(message_queue_test
    SOURCES message_queue_test.cpp
    LIBS pellar_ui)

pellar_add_test(color_test NATIVE
    SOURCES color_test.cpp
    LIBS pellar_text)

pellar_add_test(date_time_test NATIVE
    SOURCES date_time_test.cpp
    LIBS pellar_text)

# List views, pictures and the embedded browser on real windows. The wrapper takes the screenshots
# the tests ask for (list_view.png, image.png, web_browser.png in build/win/tests).

# The picture test's JPEG (the splash picture's size, kept as RCDATA like the program's) and
# bitmap, drawn at build time.
if(NOT PELLAR_NATIVE)
    enable_language(RC)
    find_program(PELLAR_CONVERT convert REQUIRED)
    set(pictures ${CMAKE_CURRENT_BINARY_DIR}/pictures)
    add_custom_command(
        OUTPUT ${pictures}/image_test_splash.jpg ${pictures}/image_test_logo.bmp
        COMMAND ${CMAKE_COMMAND} -E make_directory ${pictures}
        # Dark blue with a yellow disc and a white block.
        COMMAND ${PELLAR_CONVERT} -size 400x206 "xc:#002D66" -fill "#FFD200" -draw "circle 100,103 100,43"
                -fill white -draw "rectangle 220,50 370,156" -quality 90 ${pictures}/image_test_splash.jpg
        # A blue block on a magenta ground, the colour that turns transparent.
        COMMAND ${PELLAR_CONVERT} -size 48x32 xc:magenta -fill "#0050A0" -draw "rectangle 8,6 40,26"
                -type TrueColor BMP3:${pictures}/image_test_logo.bmp
        VERBATIM)
    set_source_files_properties(image_test.rc PROPERTIES
        OBJECT_DEPENDS "${pictures}/image_test_splash.jpg;${pictures}/image_test_logo.bmp")
endif()
pellar_add_test(image_test SERIAL
    SOURCES image_test.cpp image_test.rc
    LIBS pellar_ui
    WRAP ${CMAKE_CURRENT_SOURCE_DIR}/screenshots.sh)
if(NOT PELLAR_NATIVE)
    target_include_directories(image_test PRIVATE ${pictures})
endif()

pellar_add_test(list_view_test SERIAL
    SOURCES list_view_test.cpp
    LIBS pellar_ui
    WRAP ${CMAKE_CURRENT_SOURCE_DIR}/screenshots.sh)

pellar_add_test(web_browser_test SERIAL
    SOURCES web_browser_test.cpp
    LIBS pellar_ui
    WRAP ${CMAKE_CURRENT_SOURCE_DIR}/screenshots.sh)
if(NOT PELLAR_NATIVE)
    # Again with the browser control switched off: the host cannot make it at all.
    add_test(NAME web_browser_without_control_test
             COMMAND ${PELLAR_WINE_RUN} $<TARGET_FILE:web_browser_test>
             WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
    set_tests_properties(web_browser_without_control_test PROPERTIES
        ENVIRONMENT "WINEDLLOVERRIDES=ieframe=" RESOURCE_LOCK wineprefix TIMEOUT 300)
endif()

pellar_add_test(grid_layout_test NATIVE
    SOURCES grid_layout_test.cpp
    LIBS pellar_text)

pellar_add_test(file_filter_test NATIVE
    SOURCES file_filter_test.cpp
    LIBS pellar_text)

# The controls of the options dialog and the task editor, driven with real input.
pellar_add_test(combo_box_test SERIAL
    SOURCES combo_box_test.cpp
    LIBS pellar_ui)
pellar_add_test(track_bar_test SERIAL
    SOURCES track_bar_test.cpp
    LIBS pellar_ui)
pellar_add_test(up_down_test SERIAL
    SOURCES up_down_test.cpp
    LIBS pellar_ui)
pellar_add_test(page_control_test SERIAL
    SOURCES page_control_test.cpp
    LIBS pellar_ui)
pellar_add_test(string_grid_test SERIAL
    SOURCES string_grid_test.cpp
    LIBS pellar_ui)
# Every control family above on one form; the wrapper leaves option_controls.png in the tests'
# working folder to be looked at.
pellar_add_test(option_controls_test SERIAL
    SOURCES option_controls_test.cpp
    LIBS pellar_ui
    WRAP ${CMAKE_CURRENT_SOURCE_DIR}/screenshots.sh)
pellar_add_test(message_dialog_test SERIAL
    SOURCES message_dialog_test.cpp
    LIBS pellar_ui)
pellar_add_test(open_dialog_test SERIAL
    SOURCES open_dialog_test.cpp
    LIBS pellar_ui)

# Controls and forms, driven as a user would inside a Wine desktop of their own.
foreach(unit control form application_end label button edit panel)
    pellar_add_test(${unit}_test SERIAL
        SOURCES ${unit}_test.cpp
        LIBS pellar_ui
        WRAP ${CMAKE_CURRENT_SOURCE_DIR}/desktop_run.sh)
endforeach()

# A form row's handler declared without "{}" must not compile (compiled as the program is).
if(NOT PELLAR_NATIVE)
    get_directory_property(definitions COMPILE_DEFINITIONS)
    list(TRANSFORM definitions PREPEND -D)
    add_test(NAME row_handler_compile_test
             COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/row_handler_compile_test.sh ${CMAKE_CXX_COMPILER}
                     ${CMAKE_SOURCE_DIR} ${definitions})
endif()

pellar_add_test(clipboard_test SERIAL
    SOURCES clipboard_test.cpp
    LIBS pellar_ui)

# The window driver for end-to-end tests of the programs' windows, tested on a gallery of the
# forms' controls, whose screenshots the test leaves in the build's tests folder.
if(NOT PELLAR_NATIVE)
    add_executable(window_driver helpers/window_driver.cpp)
    target_link_libraries(window_driver PRIVATE user32)
    add_executable(form_gallery WIN32 helpers/form_gallery.cpp)
    target_link_libraries(form_gallery PRIVATE pellar_ui)
    find_package(Python3 REQUIRED COMPONENTS Interpreter)
    add_test(NAME window_driver_test
             COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_SOURCE_DIR}/window_driver_test.py
                     ${CMAKE_BINARY_DIR} $<TARGET_FILE:form_gallery>
             WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
    set_tests_properties(window_driver_test PROPERTIES TIMEOUT 300 RESOURCE_LOCK wineprefix)
endif()
