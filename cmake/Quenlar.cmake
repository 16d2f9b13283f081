# Helpers shared by the build files.

set(QUENLAR_LAYERS "" CACHE INTERNAL "")

# quenlar_layer(<target> <folder> <deps...>)
# One static library of every .cpp under <folder>, excluding test and program
# entry files. A folder without sources yet gives no target; later layers
# simply skip it.
function(quenlar_layer target folder)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
       ${CMAKE_SOURCE_DIR}/${folder}/*.cpp ${CMAKE_SOURCE_DIR}/${folder}/*.h
       ${CMAKE_SOURCE_DIR}/${folder}/*.ui ${CMAKE_SOURCE_DIR}/${folder}/*.qrc)
  set(has_cpp FALSE)
  foreach(s IN LISTS sources)
    if(s MATCHES "\\.cpp$")
      set(has_cpp TRUE)
    endif()
  endforeach()
  if(NOT has_cpp)
    return()
  endif()
  set(deps "")
  foreach(d IN LISTS ARGN)
    if(TARGET ${d} OR d MATCHES "::")
      list(APPEND deps ${d})
    endif()
  endforeach()
  if(QUENLAR_SHARED_LAYERS)
    add_library(${target} SHARED ${sources})
    # Qt's targets compile everything with -fPIC already. Without CMake's
    # second -fPIC and its <target>_EXPORTS define (every symbol is exported
    # anyway) a layer compiles with the same command line static or shared,
    # so ccache serves both builds from one object.
    set_target_properties(${target} PROPERTIES DEFINE_SYMBOL "" POSITION_INDEPENDENT_CODE OFF)
  else()
    add_library(${target} STATIC ${sources})
  endif()
  target_include_directories(${target} PUBLIC ${CMAKE_SOURCE_DIR}/src)
  target_link_libraries(${target} PUBLIC ${deps})
  target_precompile_headers(${target} PRIVATE
    <QString> <QStringList> <QVariant> <QList> <QHash> <QMap> <QObject> <memory> <functional>)
  set_target_properties(${target} PROPERTIES AUTOUIC_SEARCH_PATHS ${CMAKE_SOURCE_DIR}/${folder})
  set(layers ${QUENLAR_LAYERS})
  list(PREPEND layers ${target})
  set(QUENLAR_LAYERS "${layers}" CACHE INTERNAL "")
endfunction()

# quenlar_fast_linker(): link with mold, else lld, where the compiler takes
# it (scripts/install-deps.sh installs mold); GNU ld otherwise. Linking is
# most of an incremental test build. QUENLAR_LINKER=bfd keeps GNU ld.
function(quenlar_fast_linker)
  set(QUENLAR_LINKER "auto" CACHE STRING "Linker: auto (mold, else lld), mold, lld, gold or bfd")
  if(QUENLAR_LINKER STREQUAL "auto")
    set(candidates mold lld)
  else()
    set(candidates ${QUENLAR_LINKER})
  endif()
  include(CheckLinkerFlag)
  foreach(linker IN LISTS candidates)
    string(MAKE_C_IDENTIFIER "QUENLAR_HAS_LD_${linker}" var)
    check_linker_flag(CXX "-fuse-ld=${linker}" ${var})
    if(${var})
      add_link_options(-fuse-ld=${linker})
      message(STATUS "Linking with ${linker}")
      return()
    endif()
  endforeach()
endfunction()
