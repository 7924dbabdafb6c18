# Compile time. A clean build with every test must fit a CI budget on as few as two cores while the
# code keeps growing, so each target compiles its sources in batches (unity builds) over a
# precompiled header of what nearly every file of that target includes.
#
# A source that cannot share a batch (it defines a name another file of its target also defines
# in an anonymous namespace, say) opts out with the SKIP_UNITY_BUILD_INCLUSION source property;
# renaming the helper is usually the better fix.
option(TORVELINA_UNITY_BUILD "Compile each target's sources in batches" ON)
set(CMAKE_UNITY_BUILD ${TORVELINA_UNITY_BUILD})
set(CMAKE_UNITY_BUILD_BATCH_SIZE 8)

# The standard library headers most files use, for every target.
set(TORVELINA_PCH_STD
  <algorithm> <array> <atomic> <chrono> <cmath> <cstddef> <cstdint> <cstring> <functional> <limits>
  <map> <memory> <mutex> <optional> <stdexcept> <string> <string_view> <thread> <utility> <variant>
  <vector>)
# Qt and the coroutine layer, for the Qt targets.
set(TORVELINA_PCH_QT
  <QByteArray> <QCoreApplication> <QDateTime> <QDir> <QFile> <QFileInfo> <QList> <QObject>
  <QPointer> <QString> <QStringList> <QTimer> <QUrl> <QCoroTask>)
set(TORVELINA_PCH_WIDGETS
  <QColor> <QImage> <QPainter> <QPainterPath> <QWidget> <QLabel> <QVBoxLayout> <QApplication>)
# GoogleTest and GoogleMock, for the test executables.
set(TORVELINA_PCH_TEST <gtest/gtest.h> <gmock/gmock.h>)

# torvelina_precompile(<target> <set>...): precompiles the named sets (STD, QT, WIDGETS, TEST).
function(torvelina_precompile target)
  set(headers)
  foreach(set IN LISTS ARGN)
    list(APPEND headers ${TORVELINA_PCH_${set}})
  endforeach()
  target_precompile_headers(${target} PRIVATE ${headers})
endfunction()
