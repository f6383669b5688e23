# Core library: C++ sources under src/, views under qml/, pictures, fonts and icons under assets/.
# New files are picked up when CMake reconfigures (the globs are CONFIGURE_DEPENDS).
file(GLOB_RECURSE KIOSK_CORE_SOURCES CONFIGURE_DEPENDS
  RELATIVE ${CMAKE_SOURCE_DIR}
  ${CMAKE_SOURCE_DIR}/src/*.cpp ${CMAKE_SOURCE_DIR}/src/*.h)
file(GLOB_RECURSE KIOSK_QML_FILES CONFIGURE_DEPENDS
  RELATIVE ${CMAKE_SOURCE_DIR}
  ${CMAKE_SOURCE_DIR}/qml/*.qml)
file(GLOB_RECURSE KIOSK_ASSETS CONFIGURE_DEPENDS
  RELATIVE ${CMAKE_SOURCE_DIR}
  ${CMAKE_SOURCE_DIR}/assets/images/*.png ${CMAKE_SOURCE_DIR}/assets/images/*.jpg
  ${CMAKE_SOURCE_DIR}/assets/images/*.gif ${CMAKE_SOURCE_DIR}/assets/fonts/*.ttf
  ${CMAKE_SOURCE_DIR}/assets/icons/*.svg)

qt_add_library(kioskcore STATIC)

qt_add_qml_module(kioskcore
  URI Kiosk
  VERSION 1.0
  OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/Kiosk
  SOURCES ${KIOSK_CORE_SOURCES}
  QML_FILES ${KIOSK_QML_FILES}
  RESOURCES ${KIOSK_ASSETS}
)

target_include_directories(kioskcore PUBLIC ${CMAKE_SOURCE_DIR}/src)
# The generated QML type registrations include each registered header by its bare name.
file(GLOB KIOSK_SOURCE_DIRS LIST_DIRECTORIES true ${CMAKE_SOURCE_DIR}/src/*)
foreach(d ${KIOSK_SOURCE_DIRS})
  if(IS_DIRECTORY ${d})
    target_include_directories(kioskcore PRIVATE ${d})
  endif()
endforeach()
target_link_libraries(kioskcore PUBLIC
  Qt6::Core Qt6::Gui Qt6::Network Qt6::Qml Qt6::Quick Qt6::QuickControls2 Qt6::Svg
  nlohmann_json::nlohmann_json)
