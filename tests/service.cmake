# The stand-in update server itself (a Python program on 127.0.0.1; free ports only). It needs no
# Windows build, so it runs once, in the native build.
if(PELLAR_NATIVE)
    find_package(Python3 REQUIRED COMPONENTS Interpreter)
    add_test(NAME update_server_test
             COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tests/update_server_test.py)
    set_tests_properties(update_server_test PROPERTIES TIMEOUT 120)
endif()

pellar_add_test(stored_hosts_test NATIVE
    SOURCES stored_hosts_test.cpp
    LIBS pellar_text)
