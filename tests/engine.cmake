pellar_add_test(request_codec_test NATIVE
    SOURCES request_codec_test.cpp
    LIBS pellar_text)

pellar_add_test(settings_test SERIAL
    SOURCES settings_test.cpp
    LIBS pellar_engine)
