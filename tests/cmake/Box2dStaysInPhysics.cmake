# Box2D is private to engine/physics: no other source of the engine, the game, the app or the
# tools includes it or names one of its types. (Its headers sit on the system include path, so
# the build alone cannot refuse an include; this check does.) cmake -DROOT=<source> -P this.
set(problems "")
foreach(dir engine game app tools)
  file(GLOB_RECURSE sources "${ROOT}/${dir}/*.h" "${ROOT}/${dir}/*.cpp")
  foreach(f ${sources})
    if(f MATCHES "/engine/physics/")
      continue()
    endif()
    file(STRINGS "${f}" hits REGEX "box2d/|(^|[^A-Za-z0-9_])b2[A-Z_][A-Za-z0-9_]*")
    foreach(line ${hits})
      string(APPEND problems "${f}: ${line}\n")
    endforeach()
  endforeach()
endforeach()
if(problems)
  message(FATAL_ERROR "Box2D outside engine/physics:\n${problems}")
endif()
