pellar_add_test(stream_test NATIVE
    SOURCES stream_test.cpp
    LIBS pellar_text)
