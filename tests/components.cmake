pellar_add_test(markup_text_test NATIVE
    SOURCES markup_text_test.cpp
    LIBS pellar_text)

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
