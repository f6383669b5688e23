# Sources of the start-up's text handling and of the server's parsers for the fuzz targets.
set(KIOSK_SERVER_SRC ${CMAKE_CURRENT_SOURCE_DIR}/../server)
list(APPEND FUZZ_EXTRA_SOURCES
  ${KIOSK_SRC}/startup/configuracion.cpp ${KIOSK_SRC}/startup/base64estricto.cpp
  ${KIOSK_SRC}/startup/fotoscarpeta.cpp ${KIOSK_SRC}/startup/nombrefoto.cpp ${KIOSK_SRC}/platform/drivefolders.cpp
  ${KIOSK_SRC}/platform/preferencias.cpp ${KIOSK_SRC}/platform/lecturaini.cpp
  ${KIOSK_SRC}/catalog/listajson.cpp
  ${KIOSK_SERVER_SRC}/protocol/ordertext.cpp ${KIOSK_SERVER_SRC}/protocol/photolist.cpp
  ${KIOSK_SERVER_SRC}/http/requesthead.cpp ${KIOSK_SERVER_SRC}/admin/formulario.cpp
  ${KIOSK_SERVER_SRC}/kitchen/eventoid.cpp ${KIOSK_SERVER_SRC}/menu/menufile.cpp
  ${KIOSK_SERVER_SRC}/menu/menuindex.cpp)
# The record comparison shared with the tests (fuzz_listajson).
list(APPEND FUZZ_EXTRA_INCLUDES ${KIOSK_SERVER_SRC} ${CMAKE_CURRENT_SOURCE_DIR}/../tests/support)
