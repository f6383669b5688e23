# Core library: C++ sources under src/, views under qml/, pictures, fonts and icons under assets/.
# Every file is listed here: a new file joins the build when it is added to its list. Sources
# include each other by their path below src/ ("order/pedido.h").
set(KIOSK_CORE_SOURCES
  # application frame
  src/frame/applocalizations.cpp src/frame/applocalizations.h src/frame/apptheme.h
  src/frame/componenthost.cpp src/frame/componenthost.h
  src/frame/fonts.cpp src/frame/fonts.h
  src/frame/graphicsbackend.cpp src/frame/graphicsbackend.h
  src/frame/lectorfotos.cpp src/frame/lectorfotos.h
  src/frame/marca.cpp src/frame/marca.h
  src/frame/fondotarjeta.cpp src/frame/fondotarjeta.h
  src/frame/myapp.cpp src/frame/myapp.h
  src/frame/windowmanager.cpp src/frame/windowmanager.h
  # catalogue records and their JSON forms
  src/catalog/articulos.cpp src/catalog/articulos.h
  src/catalog/catalogo.h src/catalog/catalogo_impl.h src/catalog/catalogolistas.h
  src/catalog/comentarios.h src/catalog/errors.h
  src/catalog/extras.cpp src/catalog/extras.h
  src/catalog/familias.cpp src/catalog/familias.h
  src/catalog/hexcolor.cpp src/catalog/hexcolor.h
  src/catalog/imagenes.cpp src/catalog/imagenes.h
  src/catalog/jsonfields.cpp src/catalog/jsonfields.h
  src/catalog/listajson.cpp src/catalog/listajson.h
  src/catalog/mismaforma.cpp src/catalog/mismaforma.h
  src/catalog/picores.cpp src/catalog/picores.h
  src/catalog/salsas.cpp src/catalog/salsas.h
  # server client and message dialogs
  src/backend/charset.cpp src/backend/charset.h
  src/backend/databaseprovider.cpp src/backend/databaseprovider.h
  src/backend/mensajesprovider.cpp src/backend/mensajesprovider.h
  src/backend/providererror.h
  # drive folders, preferences, formatting
  src/platform/carpeta.cpp src/platform/carpeta.h
  src/platform/console.cpp src/platform/console.h
  src/platform/drivefolders.cpp src/platform/drivefolders.h
  src/platform/formato.cpp src/platform/formato.h
  src/platform/heap.cpp src/platform/heap.h
  src/platform/miniaturas.cpp src/platform/miniaturas.h
  src/platform/jsonlimits.cpp src/platform/jsonlimits.h
  src/platform/lecturaini.cpp src/platform/lecturaini.h
  src/platform/preferencias.cpp src/platform/preferencias.h
  # the services main makes once and hands down, and the catalogue cache they read ahead
  src/services/kioskservices.cpp src/services/kioskservices.h
  src/services/memoriaprevia.cpp src/services/memoriaprevia.h
  # attract screen and start-up
  src/startup/anillocarga.cpp src/startup/anillocarga.h
  src/startup/base64estricto.cpp src/startup/base64estricto.h
  src/startup/carouselpage.cpp src/startup/carouselpage.h src/startup/carouselpage_partes.h
  src/startup/carouselpage_catalogo.cpp src/startup/carouselpage_fotos.cpp
  src/startup/carouselpage_servidor.cpp
  src/startup/carpetas.cpp src/startup/carpetas.h
  src/startup/configuracion.cpp src/startup/configuracion.h
  src/startup/errorlog.cpp src/startup/errorlog.h
  src/startup/fotoscarpeta.cpp src/startup/fotoscarpeta.h
  src/startup/nombrefoto.cpp src/startup/nombrefoto.h
  # the order and its screen
  src/order/detallepedido.cpp src/order/detallepedido.h
  src/order/espejo.cpp src/order/espejo.h
  src/order/homepage.cpp src/order/homepage.h
  src/order/lineaspedidomodel.cpp src/order/lineaspedidomodel.h
  src/order/orderrecords.h src/order/orderstate.h
  src/order/pedido.cpp src/order/pedido.h
  src/order/tabcontroller.h
  src/order/tarjetasmodel.cpp src/order/tarjetasmodel.h
  # the tab pages and the confirmation page
  src/pages/continuarpage.cpp src/pages/continuarpage.h
  src/pages/extrasmodel.cpp src/pages/extrasmodel.h
  src/pages/extraspage.cpp src/pages/extraspage.h
  src/pages/paginaorden.cpp src/pages/paginaorden.h
  src/pages/platillopage.cpp src/pages/platillopage.h
  src/pages/salsapage.cpp src/pages/salsapage.h
  src/pages/salsasmodel.cpp src/pages/salsasmodel.h
  src/pages/terminarpage.cpp src/pages/terminarpage.h)
# The folders of src/ from the bottom up: a folder includes its own headers and those of the
# folders before it, never one after it (tests/structure/layers.py checks it; ARCHITECTURE.md
# says what each holds).
set(KIOSK_LAYERS platform catalog backend services startup frame order pages)
# Every call to the operating system goes through src/platform/, by Qt's own API where it is fast
# enough; what only one system has would go in src/platform/posix/ or src/platform/windows/,
# listed here by the target system. tests/structure checks that no POSIX header or call appears
# anywhere else in src/ or app/.

set(KIOSK_QML_FILES
  qml/Main.qml qml/NavigationStack.qml
  qml/compose/BarraPicor.qml qml/compose/BotonCabecera.qml qml/compose/BotonCircular.qml
  qml/compose/CabeceraPagina.qml qml/compose/SelectorSalsa.qml qml/compose/TarjetaContinuar.qml
  qml/compose/TarjetaSalsa.qml
  qml/dialogs/AlertButton.qml qml/dialogs/AlertDialog.qml qml/dialogs/DialogLayer.qml
  qml/dialogs/StandardDialog.qml
  qml/order/BotonIcono.qml qml/order/BotonTexto.qml qml/order/HomePage.qml
  qml/order/LineaPedido.qml qml/order/PaginaFamilias.qml qml/order/PanelPedido.qml
  qml/order/PieListaPedido.qml qml/order/TarjetaFoto.qml
  qml/pages/CarouselPage.qml qml/pages/ContinuarPage.qml qml/pages/ExtrasPage.qml
  qml/pages/PlatilloPage.qml qml/pages/SalsaPage.qml qml/pages/TerminarPage.qml
  qml/startup/BandaToque.qml qml/startup/CarruselAnuncios.qml qml/startup/IndicadorCarga.qml
  qml/startup/OndaToque.qml)

set(KIOSK_ASSETS
  assets/fonts/Poppins_400Regular.ttf assets/fonts/Poppins_400Regular_Italic.ttf
  assets/fonts/Poppins_500Medium.ttf assets/fonts/Poppins_500Medium_Italic.ttf
  assets/fonts/Poppins_600SemiBold.ttf assets/fonts/Poppins_700Bold.ttf
  assets/fonts/Poppins_700Bold_Italic.ttf
  assets/icons/add.svg assets/icons/add_circle.svg assets/icons/arrow_back_ios.svg
  assets/icons/arrow_drop_down.svg assets/icons/check.svg assets/icons/delete.svg
  assets/icons/keyboard_arrow_down.svg assets/icons/keyboard_arrow_left.svg
  assets/icons/remove.svg assets/icons/remove_circle.svg
  assets/images/agregar.png assets/images/carousel/1.jpg assets/images/carousel/2.jpg
  assets/images/comida.png assets/images/enviar.png assets/images/quintor.png
  assets/images/scroll.gif assets/images/sombra_toque.png assets/images/tembrio.png
  assets/images/toque.gif)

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
# Qt 6.4's generated QML type registrations include each registered header by its bare name, so
# that one generated file alone sees every source folder.
set(KIOSK_SOURCE_DIRS)
foreach(f ${KIOSK_CORE_SOURCES})
  get_filename_component(d ${CMAKE_SOURCE_DIR}/${f} DIRECTORY)
  list(APPEND KIOSK_SOURCE_DIRS ${d})
endforeach()
list(REMOVE_DUPLICATES KIOSK_SOURCE_DIRS)
set_source_files_properties(${CMAKE_CURRENT_BINARY_DIR}/kioskcore_qmltyperegistrations.cpp
  TARGET_DIRECTORY kioskcore PROPERTIES INCLUDE_DIRECTORIES "${KIOSK_SOURCE_DIRS}")
target_link_libraries(kioskcore PUBLIC
  Qt6::Core Qt6::Gui Qt6::Network Qt6::Qml Qt6::Quick Qt6::QuickControls2 Qt6::Svg
  nlohmann_json::nlohmann_json)

# Most of a source's compile time is spent reading Qt's and the JSON library's headers: they are
# read once, into a precompiled header. The test and benchmark programs reuse it (kiosk_reuse_pch);
# they only add macros of their own, which GCC accepts as long as the headers below do not use them.
target_precompile_headers(kioskcore PRIVATE
  <QAbstractListModel> <QByteArray> <QColor> <QDateTime> <QDir> <QFile> <QFileInfo>
  <QGuiApplication> <QHash> <QList> <QLocale> <QNetworkAccessManager> <QNetworkReply> <QObject>
  <QPointer> <QQmlComponent> <QQmlEngine> <QQuickItem> <QQuickWindow> <QSettings>
  <QStandardPaths> <QString> <QStringList> <QTimer> <QUrl> <QVariant> <QVariantMap>
  <QtQml/qqmlregistration.h>
  <nlohmann/json.hpp>
  <algorithm> <functional> <memory> <optional> <string> <vector>)

# Its sources, and the QML files' generated C++, compile in batches of eight: each batch reads
# the headers and makes the inline code they share once.
set_target_properties(kioskcore PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 8)

# Programs that link a core library use its precompiled header when they are compiled with the same
# macros as its owner plus their own (Qt Test's per-program ones among them). Not in their moc
# file, though: it is empty or nearly so (the tests include their .moc), and loading the header
# takes a second or two where compiling the file alone takes a few milliseconds.
function(kiosk_reuse_pch target owner)
  set_target_properties(${target} PROPERTIES PRECOMPILE_HEADERS_REUSE_FROM ${owner})
  get_target_property(binary_dir ${target} BINARY_DIR)
  set_source_files_properties(${binary_dir}/${target}_autogen/mocs_compilation.cpp
    TARGET_DIRECTORY ${target} PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
endfunction()
