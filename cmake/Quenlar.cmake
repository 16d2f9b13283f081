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
  add_library(${target} STATIC ${sources})
  target_include_directories(${target} PUBLIC ${CMAKE_SOURCE_DIR}/src)
  target_link_libraries(${target} PUBLIC ${deps})
  target_precompile_headers(${target} PRIVATE
    <QString> <QStringList> <QVariant> <QList> <QHash> <QMap> <QObject> <memory> <functional>)
  set_target_properties(${target} PROPERTIES AUTOUIC_SEARCH_PATHS ${CMAKE_SOURCE_DIR}/${folder})
  set(layers ${QUENLAR_LAYERS})
  list(PREPEND layers ${target})
  set(QUENLAR_LAYERS "${layers}" CACHE INTERNAL "")
endfunction()
