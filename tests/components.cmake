if(NOT PELLAR_NATIVE)
    # The console with representative log lines; the test run leaves its screenshot in the build
    # folder to be looked at.
    add_executable(console_demo console_demo.cpp)
    target_link_libraries(console_demo PRIVATE pellar_components)
    add_test(NAME console_demo_screenshot
             COMMAND bash ${CMAKE_SOURCE_DIR}/tests/console_demo.sh ${CMAKE_BINARY_DIR}
                     $<TARGET_FILE:console_demo> ${CMAKE_BINARY_DIR}/console_demo.png
             WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
    set_tests_properties(console_demo_screenshot PROPERTIES TIMEOUT 60 RESOURCE_LOCK wineprefix)
endif()

pellar_add_test(console_markup_test NATIVE
    SOURCES console_markup_test.cpp
    LIBS pellar_text)

if(PELLAR_NATIVE)
    # The mark-up parser and the layout under libFuzzer for a bounded time; a crash, a hang (one
    # input over 5 s) or a sanitizer report fails the run. New inputs go to a corpus in the build
    # folder; the committed seeds are only read.
    add_executable(console_markup_fuzz console_markup_fuzz.cpp
        ${CMAKE_SOURCE_DIR}/components/console_markup.cpp
        ${CMAKE_SOURCE_DIR}/components/console_layout.cpp
        ${CMAKE_SOURCE_DIR}/ui/color.cpp
        ${CMAKE_SOURCE_DIR}/ui/font.cpp)
    target_include_directories(console_markup_fuzz PRIVATE ${CMAKE_SOURCE_DIR})
    target_compile_options(console_markup_fuzz PRIVATE -fsanitize=fuzzer)
    target_link_options(console_markup_fuzz PRIVATE -fsanitize=fuzzer)
    set(corpus ${CMAKE_BINARY_DIR}/fuzz/console_markup)
    file(MAKE_DIRECTORY ${corpus})
    add_test(NAME console_markup_fuzz
             COMMAND console_markup_fuzz -max_total_time=20 -timeout=5 -rss_limit_mb=2048
                     -dict=${CMAKE_CURRENT_SOURCE_DIR}/fuzz/console_markup.dict
                     ${corpus} ${CMAKE_CURRENT_SOURCE_DIR}/fuzz/console_markup)
    set_tests_properties(console_markup_fuzz PROPERTIES TIMEOUT 120)
endif()

pellar_add_test(console_layout_test NATIVE
    SOURCES console_layout_test.cpp
    LIBS pellar_text)

pellar_add_test(console_test SERIAL
    SOURCES console_test.cpp
    LIBS pellar_components)

# Icon list, URL launcher, splitter and tray icon.
pellar_add_test(icon_file_test NATIVE
    SOURCES icon_file_test.cpp
    LIBS pellar_text)
pellar_add_test(icon_list_stream_test NATIVE
    SOURCES icon_list_stream_test.cpp
    LIBS pellar_text)
pellar_add_test(url_launcher_command_test NATIVE
    SOURCES url_launcher_command_test.cpp
    LIBS pellar_text)
pellar_add_test(splitter_drag_test NATIVE
    SOURCES splitter_drag_test.cpp
    LIBS pellar_text)
pellar_add_test(icon_list_test
    SOURCES icon_list_test.cpp
    LIBS pellar_components)
# Stands in for the default browser in the URL launcher's test.
if(NOT PELLAR_NATIVE)
    add_executable(url_recorder WIN32 url_recorder.cpp)
endif()
pellar_add_test(url_launcher_test SERIAL
    SOURCES url_launcher_test.cpp
    LIBS pellar_components)
if(NOT PELLAR_NATIVE)
    add_dependencies(url_launcher_test url_recorder)
endif()
pellar_add_test(tray_icon_test SERIAL
    SOURCES tray_icon_test.cpp
    LIBS pellar_components)
# Inside a Wine desktop with a notification area; the script takes screenshots of it.
pellar_add_test(tray_desktop_test SERIAL
    SOURCES tray_desktop_test.cpp
    LIBS pellar_components
    WRAP ${CMAKE_CURRENT_SOURCE_DIR}/tray_desktop.sh)
pellar_add_test(splitter_test SERIAL
    SOURCES splitter_test.cpp
    LIBS pellar_components)
pellar_add_test(cursors_test
    SOURCES cursors_test.cpp
    LIBS pellar_components)
if(NOT PELLAR_NATIVE)
    add_dependencies(cursors_test Pellar20)
endif()

# Speed button and the window and bitmap helpers.
pellar_add_test(text_utils_test NATIVE
    SOURCES text_utils_test.cpp
    LIBS pellar_text)
pellar_add_test(speed_button_layout_test NATIVE
    SOURCES speed_button_layout_test.cpp
    LIBS pellar_text)
pellar_add_test(window_utils_test SERIAL
    SOURCES window_utils_test.cpp
    LIBS pellar_components)
# Takes speed_button.png of buttons in every state. It changes a system colour for a moment:
# under Wine that reaches the whole prefix (a program started meanwhile keeps the changed colour,
# and every top-level window is told), so no other test runs beside it.
pellar_add_test(speed_button_test SERIAL
    SOURCES speed_button_test.cpp
    LIBS pellar_components
    WRAP ${CMAKE_CURRENT_SOURCE_DIR}/screenshots.sh)
if(NOT PELLAR_NATIVE)
    set_tests_properties(speed_button_test PROPERTIES RUN_SERIAL TRUE)
endif()

# The folder browser and the directory edit: their arithmetic natively, the widgets under Wine.
foreach(unit path_names combo_edit_layout)
    pellar_add_test(${unit}_test NATIVE
        SOURCES ${unit}_test.cpp
        LIBS pellar_text)
endforeach()
pellar_add_test(folder_browser_test SERIAL
    SOURCES folder_browser_test.cpp
    LIBS pellar_components)
# Takes directory_edit.png of edits of each kind.
pellar_add_test(directory_edit_test SERIAL
    SOURCES directory_edit_test.cpp
    LIBS pellar_components
    WRAP ${CMAKE_CURRENT_SOURCE_DIR}/screenshots.sh)
