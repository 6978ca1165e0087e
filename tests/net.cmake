# The HTTP client: its URL parser natively and under Wine, the client against the scripted server
# and a real tinyproxy on loopback.
pellar_add_test(url_test NATIVE
    SOURCES url_test.cpp
    LIBS pellar_text)
pellar_add_test(http_client_test
    SOURCES http_client_test.cpp
    LIBS pellar_net
    WRAP ${CMAKE_SOURCE_DIR}/tools/with_tinyproxy.sh ${CMAKE_SOURCE_DIR}/tools/with_http_fixture.sh)

# A short fuzz run of the URL parser in the sanitizer build.
if(PELLAR_NATIVE)
    add_executable(url_fuzz url_fuzz.cpp)
    target_compile_options(url_fuzz PRIVATE -fsanitize=fuzzer)
    target_link_options(url_fuzz PRIVATE -fsanitize=fuzzer)
    target_link_libraries(url_fuzz PRIVATE pellar_text)
    add_test(NAME url_fuzz
             COMMAND url_fuzz -runs=150000 -max_len=256 -seed=1
                     -dict=${CMAKE_CURRENT_SOURCE_DIR}/url_fuzz.dict)
    set_tests_properties(url_fuzz PROPERTIES TIMEOUT 300)
endif()

pellar_add_test(buffer_test NATIVE
    SOURCES buffer_test.cpp
    LIBS pellar_text)
pellar_add_test(socket_text_test NATIVE
    SOURCES socket_text_test.cpp
    LIBS pellar_text)
pellar_add_test(net_socket_test
    SOURCES net_socket_test.cpp
    LIBS pellar_net
    WRAP python3 ${CMAKE_SOURCE_DIR}/tools/socket_peer.py)
pellar_add_test(resolve_test
    SOURCES resolve_test.cpp
    LIBS pellar_net)
pellar_add_test(socket_lookup_test
    SOURCES socket_lookup_test.cpp
    LIBS pellar_net)

# The loader's failure paths need a socket library that fails: a stand-in in a folder of its own
# (so that no other test sees it), beside its test program. The test points the loader's system
# folder there from inside the process; left at the real system folder, the same stand-in is a
# wsock32.dll planted beside a program, which must not be loaded. wsock32=n,b makes Wine take a
# wsock32.dll file where it finds one, as Windows does, and its own where the file is Wine's
# placeholder.
if(NOT PELLAR_NATIVE)
    set(PELLAR_WINSOCK_STUB_DIR ${CMAKE_CURRENT_BINARY_DIR}/winsock_stub)
    add_library(winsock_stub MODULE winsock_stub.c)
    set_target_properties(winsock_stub PROPERTIES OUTPUT_NAME wsock32 PREFIX "" SUFFIX ".dll"
                          LIBRARY_OUTPUT_DIRECTORY ${PELLAR_WINSOCK_STUB_DIR})
    target_link_options(winsock_stub PRIVATE -Wl,--kill-at)
endif()
pellar_add_test(winsock_stub_test
    SOURCES winsock_stub_test.cpp
    LIBS pellar_net
    WRAP env WINEDLLOVERRIDES=wsock32=n,b)
if(NOT PELLAR_NATIVE)
    set_target_properties(winsock_stub_test PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PELLAR_WINSOCK_STUB_DIR})
    add_dependencies(winsock_stub_test winsock_stub)
endif()
pellar_add_test(listen_socket_test
    SOURCES listen_socket_test.cpp
    LIBS pellar_net)
pellar_add_test(socks_net_socket_test
    SOURCES socks_net_socket_test.cpp
    LIBS pellar_net
    WRAP python3 ${CMAKE_SOURCE_DIR}/tools/socks_peer.py)
pellar_add_test(line_net_socket_test
    SOURCES line_net_socket_test.cpp
    LIBS pellar_net
    WRAP python3 ${CMAKE_SOURCE_DIR}/tools/socket_peer.py)
