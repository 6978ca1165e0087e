pellar_add_test(stream_test NATIVE
    SOURCES stream_test.cpp
    LIBS pellar_text)
pellar_add_test(url_test NATIVE
    SOURCES url_test.cpp
    LIBS pellar_text)

# A short fuzz run of the URL parser in the sanitizer build, when clang has libFuzzer.
if(PELLAR_NATIVE)
    include(CheckCXXSourceCompiles)
    set(CMAKE_REQUIRED_FLAGS -fsanitize=fuzzer)
    check_cxx_source_compiles(
        "#include <cstdint>
         #include <cstddef>
         extern \"C\" int LLVMFuzzerTestOneInput(const uint8_t*, size_t) { return 0; }"
        PELLAR_HAVE_LIBFUZZER)
    unset(CMAKE_REQUIRED_FLAGS)
    if(PELLAR_HAVE_LIBFUZZER)
        add_executable(url_fuzz url_fuzz.cpp)
        target_compile_options(url_fuzz PRIVATE -fsanitize=fuzzer)
        target_link_options(url_fuzz PRIVATE -fsanitize=fuzzer)
        target_link_libraries(url_fuzz PRIVATE pellar_text)
        add_test(NAME url_fuzz
                 COMMAND url_fuzz -runs=150000 -max_len=256 -seed=1
                         -dict=${CMAKE_CURRENT_SOURCE_DIR}/url_fuzz.dict)
        set_tests_properties(url_fuzz PROPERTIES TIMEOUT 300)
    endif()
endif()
