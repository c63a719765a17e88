# The browser build's libraries and page (scripts/build-web.sh configures it with emcmake).
# SDL2 and its image, font and sound libraries, FreeType, Box2D and SQLite come from the cache
# scripts/web/deps.sh builds (CMAKE_PREFIX_PATH); nlohmann's JSON and fmt are header-only and
# taken from the host's headers (ROOST_WEB_HOST_INCLUDE, a folder holding only those two).

set(ROOST_TESTS OFF)
set(ROOST_BENCH OFF)
set(ROOST_WEB_HOST_INCLUDE "" CACHE PATH "Folder with the host's nlohmann/ and fmt/ headers")
# The native build's sound tool, beside the content it generated (scripts/build-web.sh builds it).
set(ROOST_WEB_SOUND_TOOL "${ROOST_CONTENT_DIR}/../roost_sound" CACHE FILEPATH
  "The native build's roost_sound, which writes the page's sound effects as Ogg Vorbis")

# Coroutines need wasm tail calls for symmetric transfer; any thread needs -pthread everywhere.
add_compile_options(-pthread -mtail-call -Wno-deprecated-experimental-coroutine)
add_link_options(-pthread -mtail-call)

find_package(SDL2 REQUIRED)
# The image library was built on its own PNG decoder (stb_image); it needs no libpng.
add_library(PNG::PNG INTERFACE IMPORTED)
find_package(SDL2_image REQUIRED)
find_package(SDL2_ttf REQUIRED)
find_package(SDL2_mixer REQUIRED)
find_package(box2d REQUIRED)
find_package(Threads REQUIRED)
foreach(lib SDL2_image SDL2_ttf SDL2_mixer)
  if(NOT TARGET ${lib}::${lib})
    add_library(${lib}::${lib} INTERFACE IMPORTED)
    set_target_properties(${lib}::${lib} PROPERTIES INTERFACE_LINK_LIBRARIES ${lib}::${lib}-static)
  endif()
endforeach()

find_library(ROOST_WEB_SQLITE sqlite3 REQUIRED)
find_path(ROOST_WEB_SQLITE_INCLUDE sqlite3.h REQUIRED)
add_library(SQLite::SQLite3 INTERFACE IMPORTED)
set_target_properties(SQLite::SQLite3 PROPERTIES INTERFACE_LINK_LIBRARIES "${ROOST_WEB_SQLITE}"
  INTERFACE_INCLUDE_DIRECTORIES "${ROOST_WEB_SQLITE_INCLUDE}")

add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
set_target_properties(nlohmann_json::nlohmann_json PROPERTIES
  INTERFACE_INCLUDE_DIRECTORIES "${ROOST_WEB_HOST_INCLUDE}")
add_library(fmt::fmt INTERFACE IMPORTED)
set_target_properties(fmt::fmt PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${ROOST_WEB_HOST_INCLUDE}"
  INTERFACE_COMPILE_DEFINITIONS FMT_HEADER_ONLY=1)

# roost.html/.js/.wasm/.data: the game, its data and the fonts preloaded into the page's file
# system; progress lives in IndexedDB (IDBFS).
function(roost_web_page)
  add_executable(roost app/web_main.cpp app/Launch.cpp)
  set_target_properties(roost PROPERTIES SUFFIX ".html")
  target_link_libraries(roost PRIVATE roost_game roost_window)
  # SDL's sound needs these two from Emscripten's library; a file keeps their "$" from the shell.
  set(funcs "${CMAKE_BINARY_DIR}/library-funcs.json")
  file(WRITE "${funcs}" "[\"$autoResumeAudioContext\", \"$dynCall\"]\n")
  # The fonts, cut down to the characters the game draws (all five languages in under 1 MB).
  set(fonts "${CMAKE_BINARY_DIR}/fonts")
  set(fonts_stamp "${CMAKE_BINARY_DIR}/fonts.stamp")
  file(GLOB languages CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/assets/Language/*.txt")
  file(GLOB_RECURSE texts CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/game/*.cpp"
    "${CMAKE_SOURCE_DIR}/services/*.cpp")
  add_custom_command(OUTPUT "${fonts_stamp}"
    COMMAND /usr/bin/python3 "${CMAKE_SOURCE_DIR}/scripts/web/subset-fonts.py" "${fonts}"
      "${CMAKE_SOURCE_DIR}/assets/Language" "${CMAKE_SOURCE_DIR}/game" "${CMAKE_SOURCE_DIR}/services"
    COMMAND "${CMAKE_COMMAND}" -E touch "${fonts_stamp}"
    DEPENDS "${CMAKE_SOURCE_DIR}/scripts/web/subset-fonts.py" ${languages} ${texts}
    COMMENT "Cutting the page's fonts down to the game's characters" VERBATIM)
  add_custom_target(roost_web_fonts DEPENDS "${fonts_stamp}")
  add_dependencies(roost roost_web_fonts)
  set_property(TARGET roost APPEND PROPERTY LINK_DEPENDS "${fonts_stamp}")
  # The sound effects as Ogg Vorbis instead of the native build's WAVs: an eighth of the size.
  # The page decodes them off its thread as start-up loads them, long before the first one plays.
  set(sounds "${CMAKE_BINARY_DIR}/sounds")
  set(sounds_stamp "${CMAKE_BINARY_DIR}/sounds.stamp")
  add_custom_command(OUTPUT "${sounds_stamp}"
    COMMAND "${CMAKE_COMMAND}" -E rm -rf "${sounds}"
    COMMAND "${ROOST_WEB_SOUND_TOOL}" --ogg "${sounds}" "${sounds_stamp}"
    DEPENDS "${ROOST_WEB_SOUND_TOOL}"
    COMMENT "Writing the page's sound effects as Ogg Vorbis" VERBATIM)
  add_custom_target(roost_web_sounds DEPENDS "${sounds_stamp}")
  add_dependencies(roost roost_web_sounds)
  set_property(TARGET roost APPEND PROPERTY LINK_DEPENDS "${sounds_stamp}")
  set_property(TARGET roost APPEND PROPERTY LINK_DEPENDS "${CMAKE_SOURCE_DIR}/app/web/shell.html")
  target_link_options(roost PRIVATE
    "SHELL:--shell-file ${CMAKE_SOURCE_DIR}/app/web/shell.html"
    -lidbfs.js
    # A fixed memory: growing one shared with threads slows every access from JavaScript. A
    # lobby and a level take under 32 MB; 128 MB leaves room for every screen.
    -sALLOW_MEMORY_GROWTH=0
    -sINITIAL_MEMORY=134217728
    -sPTHREAD_POOL_SIZE=4
    -sMINIFY_HTML=0
    -sEXIT_RUNTIME=0
    -sEXPORTED_RUNTIME_METHODS=[callMain,ccall]
    "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${funcs}"
    "SHELL:--preload-file ${ROOST_WEB_SOURCE_ASSETS}@/roost/assets"
    "SHELL:--exclude-file *.wav"
    "SHELL:--preload-file ${ROOST_WEB_GENERATED_ASSETS}@/roost/generated"
    "SHELL:--preload-file ${sounds}/Sounds@/roost/generated/Sounds"
    "SHELL:--preload-file ${fonts}@/roost/fonts")
  # The page is opened at "/": index.html, with the game's icon as the tab's.
  add_custom_command(TARGET roost POST_BUILD
    COMMAND "${CMAKE_COMMAND}" -E copy_if_different roost.html index.html
    COMMAND "${CMAKE_COMMAND}" -E copy_if_different "${ROOST_WEB_GENERATED_ASSETS}/Icon.png" favicon.png
    WORKING_DIRECTORY "${CMAKE_BINARY_DIR}" VERBATIM)
endfunction()
