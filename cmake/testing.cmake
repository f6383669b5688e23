# Helpers shared by every test area.
#
#   kiosk_add_test(<name> SOURCES a.cpp ... [LIBS ...])
#     A Qt Test executable linked with the core library, the QML module and the test support
#     library, registered with CTest and run on the offscreen platform.
#
#   kiosk_add_quick_test(<name> QML_DIR <dir> [SOURCES setup.cpp ...])
#     A Qt Quick Test run over the tst_*.qml files of <dir>, with the Kiosk module importable.

set(KIOSK_TEST_ENV
  "QT_QPA_PLATFORM=offscreen"
  "QT_QUICK_BACKEND=software"
  "QT_LOGGING_RULES=qt.qpa.*=false")

# Under AddressSanitizer a crash is the sanitizer's to report, with its stack symbolised. QtTest's
# own handler would take it first: it forks a debugger, and a crash inside the allocator, whose
# locks it still holds, hangs that fork until the test's time-out.
set(KIOSK_QTEST_ARGS "")
if(CMAKE_CXX_FLAGS MATCHES "-fsanitize=[^ ]*address")
  set(KIOSK_QTEST_ARGS -nocrashhandler)
endif()

function(kiosk_add_test name)
  cmake_parse_arguments(ARG "" "TIMEOUT" "SOURCES;LIBS" ${ARGN})
  qt_add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE kiosktestsupport kioskcore kioskcoreplugin Qt6::Test ${ARG_LIBS})
  kiosk_reuse_pch(${name} kioskcore)
  add_test(NAME ${name} COMMAND ${name} ${KIOSK_QTEST_ARGS})
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 300)
  endif()
  set_tests_properties(${name} PROPERTIES ENVIRONMENT "${KIOSK_TEST_ENV}" TIMEOUT ${ARG_TIMEOUT})
endfunction()

function(kiosk_add_quick_test name)
  cmake_parse_arguments(ARG "" "QML_DIR;TIMEOUT" "SOURCES;LIBS" ${ARGN})
  qt_add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE kioskquicktestmain kiosktestsupport kioskcore kioskcoreplugin
    Qt6::QuickTest Qt6::Test ${ARG_LIBS})
  kiosk_reuse_pch(${name} kioskcore)
  add_test(NAME ${name} COMMAND ${name} ${KIOSK_QTEST_ARGS} -input ${ARG_QML_DIR})
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 300)
  endif()
  set_tests_properties(${name} PROPERTIES ENVIRONMENT "${KIOSK_TEST_ENV}" TIMEOUT ${ARG_TIMEOUT})
endfunction()
