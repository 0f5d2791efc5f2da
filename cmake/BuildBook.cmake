# Builds the opening book: cmake -DPROGRAM=<vardek> -DPGN=<lines.pgn> -DBOOK=<out.bin> -P BuildBook.cmake
# -buildbook goes on as an engine after building, so it is told to quit at
# once; its exit status says nothing about the book, the file does.
foreach(var PROGRAM PGN BOOK)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "BuildBook.cmake needs -D${var}=...")
  endif()
endforeach()
if(NOT EXISTS ${PGN})
  message(FATAL_ERROR "${PGN} is missing (Debian package pgn-extract)")
endif()

# Every ECO line is one game, so one game makes a line (count 1). The builder
# keeps games at least <depth> half-moves long, cut to that length: of the ECO
# lines, 13 half-moves enter the most positions (26 KB of book; 12 and 14 a
# little less, 32 almost nothing).
set(BOOK_DEPTH 13)
set(BOOK_COUNT 1)

get_filename_component(work ${BOOK} DIRECTORY)
set(partial ${BOOK}.partial)
set(quit ${work}/book-quit.txt)
file(WRITE ${quit} "quit\n")
file(REMOVE ${partial})
execute_process(COMMAND ${PROGRAM} -buildbook ${PGN} ${partial} ${BOOK_DEPTH} ${BOOK_COUNT}
  INPUT_FILE ${quit} OUTPUT_QUIET WORKING_DIRECTORY ${work})
file(REMOVE ${quit})
if(NOT EXISTS ${partial})
  message(FATAL_ERROR "${PROGRAM} -buildbook wrote no book")
endif()
file(SIZE ${partial} size)
if(size EQUAL 0)
  message(FATAL_ERROR "${PROGRAM} -buildbook wrote an empty book")
endif()
file(RENAME ${partial} ${BOOK})
