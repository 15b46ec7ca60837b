# The browser build: the same game compiled by emscripten, linked against the libraries
# scripts/web-libs built from Debian's sources (found through CMAKE_FIND_ROOT_PATH), and
# laid out with its page in WICK_WEB_OUT (index.html, wick.js, wick.wasm, wick.data, the
# manifest, the service worker and the icon).

set(WICK_WEB_OUT ${CMAKE_BINARY_DIR}/site CACHE PATH "Where the page and its files go")

# Exceptions are caught as natively (reading JSON throws); clang 14's libc++ lacks bit_cast.
add_compile_options(-fexceptions "SHELL:-include ${CMAKE_SOURCE_DIR}/web/compat.h")
add_link_options(-fexceptions)

# SDL2_image reads and writes PNG through the stb and miniz copies inside it, yet its
# installed package file still asks for libpng: a stand-in target answers that.
add_library(PNG::PNG INTERFACE IMPORTED)

# The libraries are static only: their targets get the names the native build uses.
macro(wick_web_library_names)
  foreach(lib SDL2_ttf SDL2_mixer SDL2_image)
    if(NOT TARGET ${lib}::${lib} AND TARGET ${lib}::${lib}-static)
      add_library(${lib}::${lib} INTERFACE IMPORTED)
      set_target_properties(${lib}::${lib} PROPERTIES INTERFACE_LINK_LIBRARIES ${lib}::${lib}-static)
    endif()
  endforeach()
endmacro()

function(wick_web_page target)
  set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${WICK_WEB_OUT} SUFFIX ".js")
  set(fonts /usr/share/fonts/truetype/dejavu)
  target_link_options(${target} PRIVATE
    # SDL is our own build, not emscripten's port; what the port would add comes here.
    -sUSE_SDL=0
    # (from a file: the names begin with a dollar sign, which no shell line keeps)
    -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_SOURCE_DIR}/web/library-funcs.json
    -lidbfs.js
    -sFORCE_FILESYSTEM=1
    -sALLOW_MEMORY_GROWTH=1
    -sINITIAL_MEMORY=64MB
    -sENVIRONMENT=web
    -sEXIT_RUNTIME=0
    "-sEXPORTED_RUNTIME_METHODS=FS,ENV"
    # The levels, solutions and texts at the data folder's path; the fonts where the
    # game looks for them.
    "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/assets@/assets"
    "SHELL:--exclude-file *.md"
    "SHELL:--preload-file ${fonts}/DejaVuSans.ttf@${fonts}/DejaVuSans.ttf"
    "SHELL:--preload-file ${fonts}/DejaVuSans-Bold.ttf@${fonts}/DejaVuSans-Bold.ttf")
  # The page's own files; the service worker's cache name changes with every build of the
  # game, so an installed page takes the new files.
  string(TIMESTAMP WICK_WEB_BUILD "%Y%m%d%H%M%S" UTC)
  foreach(file index.html manifest.webmanifest icon.svg)
    configure_file(${CMAKE_SOURCE_DIR}/web/${file} ${WICK_WEB_OUT}/${file} COPYONLY)
  endforeach()
  configure_file(${CMAKE_SOURCE_DIR}/web/sw.js.in ${WICK_WEB_OUT}/sw.js @ONLY)
endfunction()
