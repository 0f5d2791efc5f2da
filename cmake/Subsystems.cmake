# One static library per subsystem, in two flavours (portable bit counting,
# and the processor's population-count instruction), and the rule of which
# subsystem may use which.
#
# Each library compiles against a view of the source tree that holds only the
# folders it may use: its own and, transitively, those below it. An #include
# of any other folder cannot be found, so a dependency against the direction
#   common <- board <- eval <- search <- engine <- {book, tools} <- protocol
# fails the build instead of creeping in.

set(VARDEK_SUBSYSTEMS common board eval search engine book tools protocol)
set(VARDEK_USES_common "")
set(VARDEK_USES_board common)
set(VARDEK_USES_eval board)
set(VARDEK_USES_search eval)
set(VARDEK_USES_engine search)
set(VARDEK_USES_book engine)
set(VARDEK_USES_tools engine)
set(VARDEK_USES_protocol book tools)

# VARDEK_SEES_<name>: the subsystem and everything below it.
foreach(sub ${VARDEK_SUBSYSTEMS})
  set(seen ${sub})
  foreach(dep ${VARDEK_USES_${sub}})
    list(APPEND seen ${VARDEK_SEES_${dep}})
  endforeach()
  list(REMOVE_DUPLICATES seen)
  set(VARDEK_SEES_${sub} ${seen})
endforeach()

foreach(sub ${VARDEK_SUBSYSTEMS})
  set(view ${CMAKE_BINARY_DIR}/subsystem-views/${sub})
  file(MAKE_DIRECTORY ${view})
  foreach(seen ${VARDEK_SEES_${sub}})
    if(NOT EXISTS ${view}/${seen})
      file(CREATE_LINK ${CMAKE_SOURCE_DIR}/${seen} ${view}/${seen} SYMBOLIC)
    endif()
  endforeach()
endforeach()

# vardek_<subsystem><suffix> for every subsystem; the flavour's compile
# options and definitions reach every library and whatever links them.
function(vardek_add_subsystems suffix)
  foreach(sub ${VARDEK_SUBSYSTEMS})
    file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${sub}/*.cpp)
    list(FILTER sources EXCLUDE REGEX ".*/protocol/main\\.cpp$")
    set(lib vardek_${sub}${suffix})
    add_library(${lib} STATIC ${sources})
    target_include_directories(${lib} PRIVATE ${CMAKE_BINARY_DIR}/subsystem-views/${sub})
    target_compile_options(${lib} PUBLIC ${ARGN})
    foreach(dep ${VARDEK_USES_${sub}})
      target_link_libraries(${lib} PUBLIC vardek_${dep}${suffix})
    endforeach()
  endforeach()
endfunction()
