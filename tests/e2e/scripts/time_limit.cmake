# Time limits of the game runs. Sanitizer builds run several times slower, so the test sets
# SEAL_TEST_TIME_SCALE there and every limit grows with it.
#   seal_time_limit(OUT SECONDS)
function(seal_time_limit out seconds)
  set(scale 1)
  if(DEFINED ENV{SEAL_TEST_TIME_SCALE} AND "$ENV{SEAL_TEST_TIME_SCALE}" MATCHES "^[1-9][0-9]*$")
    set(scale $ENV{SEAL_TEST_TIME_SCALE})
  endif()
  math(EXPR limit "${seconds} * ${scale}")
  set(${out} ${limit} PARENT_SCOPE)
endfunction()
