find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)

find_package(Qt6 REQUIRED COMPONENTS Core Gui Widgets Svg SvgWidgets Network OpenGL OpenGLWidgets Concurrent Test DBus)
find_package(QCoro6 REQUIRED COMPONENTS Core Network)
qcoro_enable_coroutines()
# Qt's test library hands every test file the folders of its target (for QFINDTESTDATA, which no
# test uses): they would make each compilation depend on where the checkout lies.
get_target_property(qt_test_definitions Qt6::Test INTERFACE_COMPILE_DEFINITIONS)
list(FILTER qt_test_definitions EXCLUDE REGEX "^QT_TESTCASE_(BUILD|SOURCE)DIR=")
set_target_properties(Qt6::Test PROPERTIES INTERFACE_COMPILE_DEFINITIONS "${qt_test_definitions}")

pkg_check_modules(FFMPEG REQUIRED IMPORTED_TARGET libavformat libavcodec libswresample libavutil)
pkg_check_modules(PORTAUDIO REQUIRED IMPORTED_TARGET portaudio-2.0)
pkg_check_modules(ALSA REQUIRED IMPORTED_TARGET alsa)
# The shared output talks to the desktop's sound server (PulseAudio, or PipeWire's PulseAudio interface).
pkg_check_modules(PULSE REQUIRED IMPORTED_TARGET libpulse)
pkg_check_modules(SNDFILE REQUIRED IMPORTED_TARGET sndfile)
pkg_check_modules(TAGLIB REQUIRED IMPORTED_TARGET taglib)
pkg_check_modules(ICU REQUIRED IMPORTED_TARGET icu-uc icu-i18n)
find_package(nlohmann_json 3 REQUIRED)
# The offline station index is shipped gzip-packed.
find_package(ZLIB REQUIRED)

if(TORVELINA_TESTS)
  find_package(GTest REQUIRED)
endif()
if(TORVELINA_BENCH)
  find_package(benchmark REQUIRED)
  pkg_check_modules(AVFILTER REQUIRED IMPORTED_TARGET libavfilter)
endif()
