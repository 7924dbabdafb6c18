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

# A compiler cache, where installed, serves every build through scripts/ccache-compile: a folder
# that built a commit before compiles only what changed since, and so does a clone of it in another
# folder (the script says how precompiled headers are kept out of the way). CCACHE_DISABLE=1 in the
# environment turns it off for one build.
option(TORVELINA_CCACHE "Compile through ccache where it is installed" ON)
find_program(TORVELINA_CCACHE_PROGRAM ccache)
if(TORVELINA_CCACHE AND TORVELINA_CCACHE_PROGRAM AND NOT CMAKE_CXX_COMPILER_LAUNCHER)
  set(launcher ${PROJECT_SOURCE_DIR}/scripts/ccache-compile ${PROJECT_SOURCE_DIR} ${TORVELINA_CCACHE_PROGRAM})
  set(CMAKE_C_COMPILER_LAUNCHER ${launcher})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${launcher})
  # clang stamps a precompiled header with its time, which ccache cannot check across folders.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    add_compile_options("SHELL:-Xclang -fno-pch-timestamp")
  endif()
endif()
# The tests' and benchmarks' assertions name their files (__FILE__): mapped to paths within the
# checkout, those objects too are the same from any folder (the directories of tests/, bench/ and
# fuzz/ add it to their targets).
set(TORVELINA_PREFIX_MAP -ffile-prefix-map=${PROJECT_SOURCE_DIR}/=)

# mold, where installed, links instead of GNU ld: the sanitizer-instrumented application library
# and the test executables take GNU ld the better part of two minutes on two cores, mold seconds.
option(TORVELINA_MOLD "Link with mold where it is installed" ON)
find_program(TORVELINA_MOLD_PROGRAM mold)
if(TORVELINA_MOLD AND TORVELINA_MOLD_PROGRAM)
  add_link_options(-fuse-ld=mold)
endif()
