# Runs the content tools the way the build does, into a scratch folder: every sound effect (also
# as the web page's Ogg Vorbis), and each score to MIDI, through fluidsynth, and folded into its
# Ogg loop. A test, so that the tools run under the sanitizers of the build they belong to.
# Arguments: SOUND, MUSIC (the tools), FLUIDSYNTH, SOUNDFONT, SCORES (folder), OUT (folder).

function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    list(JOIN ARGN " " command)
    message(FATAL_ERROR "${command} failed (${rc}):\n${out}${err}")
  endif()
endfunction()

file(REMOVE_RECURSE "${OUT}")
file(MAKE_DIRECTORY "${OUT}")
run("${SOUND}" "${OUT}/sounds" "${OUT}/sounds.stamp")
file(GLOB_RECURSE sounds "${OUT}/sounds/*.wav")
list(LENGTH sounds count)
if(count EQUAL 0)
  message(FATAL_ERROR "roost_sound wrote no sound")
endif()
# The web page's set, as Ogg Vorbis: the same sounds.
run("${SOUND}" --ogg "${OUT}/sounds-ogg")
file(GLOB_RECURSE oggs "${OUT}/sounds-ogg/*.ogg")
list(LENGTH oggs ogg_count)
if(NOT ogg_count EQUAL count)
  message(FATAL_ERROR "roost_sound --ogg wrote ${ogg_count} sounds, not ${count}")
endif()

file(GLOB scores "${SCORES}/*.score")
foreach(score IN LISTS scores)
  get_filename_component(song "${score}" NAME_WE)
  run("${MUSIC}" midi "${score}" "${OUT}/${song}.mid")
  if(FLUIDSYNTH AND EXISTS "${SOUNDFONT}")
    run("${FLUIDSYNTH}" -n -i -q -r 44100 -O float -T wav -F "${OUT}/${song}.render.wav"
        "${SOUNDFONT}" "${OUT}/${song}.mid")
    run("${MUSIC}" loop "${score}" "${OUT}/${song}.render.wav" "${OUT}/${song}.ogg"
        "${OUT}/${song}.loop.wav")
  endif()
endforeach()
list(LENGTH scores songs)
message(STATUS "${count} sounds and ${songs} songs made")
