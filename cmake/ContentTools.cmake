# The content tools: roost_sound (sound effects from recipes in C++) and roost_music (scores to
# MIDI, and a fluidsynth render to a seamless Ogg Vorbis loop). They are built in every build,
# also the sanitizer build that reuses another build's content, so that CI runs them and their
# tests under the sanitizers too.

pkg_check_modules(ROOST_VORBISENC IMPORTED_TARGET vorbisenc vorbis ogg)
if(NOT ROOST_VORBISENC_FOUND)
  message(FATAL_ERROR "The Vorbis encoder library was not found: the music is stored as Ogg "
    "Vorbis. Install the Debian package libvorbis-dev (scripts/install-deps.sh installs it).")
endif()
pkg_check_modules(ROOST_SNDFILE IMPORTED_TARGET sndfile)
if(NOT ROOST_SNDFILE_FOUND)
  message(FATAL_ERROR "libsndfile was not found: the content tools read and write sound files "
    "with it. Install the Debian package libsndfile1-dev (scripts/install-deps.sh installs it).")
endif()

# The content tools run at build time: keep them optimised whatever the build type.
function(roost_content_tool name)
  add_executable(${name} ${ARGN})
  target_include_directories(${name} PRIVATE "${CMAKE_SOURCE_DIR}")
  target_compile_options(${name} PRIVATE -O2)
  target_link_libraries(${name} PRIVATE PkgConfig::ROOST_SNDFILE)
endfunction()

roost_content_tool(roost_sound tools/sound/main.cpp tools/sound/Synth.cpp tools/sound/SoundBank.cpp)
roost_content_tool(roost_music tools/music/main.cpp tools/music/Score.cpp tools/music/Loop.cpp)
target_link_libraries(roost_music PRIVATE PkgConfig::ROOST_VORBISENC)

# The tool tests test the score reader and the loop folding directly, and run both tools end to
# end into a scratch folder (cmake/RunContentTools.cmake).
function(roost_content_tools_wire_tests)
  if(NOT TARGET roost_tools_tests)
    return()
  endif()
  target_sources(roost_tools_tests PRIVATE
    "${CMAKE_SOURCE_DIR}/tools/music/Score.cpp" "${CMAKE_SOURCE_DIR}/tools/music/Loop.cpp")
  target_link_libraries(roost_tools_tests PRIVATE PkgConfig::ROOST_VORBISENC PkgConfig::ROOST_SNDFILE)
  target_compile_definitions(roost_tools_tests PRIVATE ROOST_CONTENT_TOOLS=1)

  find_program(ROOST_FLUIDSYNTH fluidsynth)
  set(ROOST_SOUNDFONT "/usr/share/sounds/sf2/FluidR3_GM.sf2" CACHE FILEPATH
    "General MIDI sound font the music is rendered with")
  add_test(NAME ContentTools.RunEndToEnd
    COMMAND "${CMAKE_COMMAND}" -DSOUND=$<TARGET_FILE:roost_sound> -DMUSIC=$<TARGET_FILE:roost_music>
            -DFLUIDSYNTH=${ROOST_FLUIDSYNTH} -DSOUNDFONT=${ROOST_SOUNDFONT}
            -DSCORES=${CMAKE_SOURCE_DIR}/assets-src/music -DOUT=${CMAKE_BINARY_DIR}/content-tools-check
            -P "${CMAKE_SOURCE_DIR}/cmake/RunContentTools.cmake")
endfunction()
cmake_language(DEFER CALL roost_content_tools_wire_tests)
