#!/bin/sh
# The sound of level 1 played headless with its solution (tests/app/sound.cmake):
#   sound-check.sh LIFELINES DATA_DIR SOLUTION
# The play must clear, with as many arrival chimes as runners came home and one clear sting,
# all read from the play's own summary. Its --audio-out WAV (measured with sox) must be as long
# as the play, not silent, and louder where the first chime and the clear sting start than just
# before them. Prints the levels and the runners home, or what is wrong (and exits 1).
set -e
lifelines=$1
data=$2
solution=$3
mkdir -p "$data"
wav="$data/level1.wav"
out=$("$lifelines" --data-dir "$data/level1" play --headless --level 1 --replay "$solution" \
  --audio-out "$wav")
field() { printf '%s' "$out" | sed -n "s/$1/\1/p"; }
result=$(field '.*"result":"\([a-z]*\)".*')
frames=$(field '^{[^{]*"frames":\([0-9][0-9]*\),.*')
home=$(field '.*"m_goalHumanList":\([0-9][0-9]*\).*')
chimes=$(field '.*"sounds":{[^}]*"Arrival":\([0-9][0-9]*\).*')
stings=$(field '.*"sounds":{[^}]*"Clear":\([0-9][0-9]*\).*')
clearAt=$(field '.*"Clear":{"first":\([0-9][0-9]*\).*')
firstHome=$(field '.*"Arrival":{"first":\([0-9][0-9]*\).*')
[ "$result" = clear ] || { echo "level 1 did not clear: $out"; exit 1; }
[ "${home:-0}" -gt 0 ] && [ "$chimes" = "$home" ] ||
  { echo "${home:-no} runners home but ${chimes:-no} arrival chimes: $out"; exit 1; }
[ "$stings" = 1 ] || { echo "clear stings: ${stings:-none}: $out"; exit 1; }

# RMS level of DURATION seconds from START.
rms() { sox "$wav" -n trim "$1" "$2" stat 2>&1 | awk '/^RMS +amplitude/ {print $3}'; }
seconds() { awk -v f="$1" -v d="$2" 'BEGIN {printf "%.3f", f / 60 + d}'; }
length=$(sox --i -D "$wav")
all=$(rms 0 "$length")
sting=$(rms "$(seconds "$clearAt" 0)" 0.5)
beforeSting=$(rms "$(seconds "$clearAt" -0.6)" 0.5)
chime=$(rms "$(seconds "$firstHome" 0)" 0.3)
beforeChime=$(rms "$(seconds "$firstHome" -0.4)" 0.3)
awk -v l="$length" -v f="$frames" -v all="$all" -v s="$sting" -v sb="$beforeSting" \
    -v c="$chime" -v cb="$beforeChime" 'BEGIN {
  ok = 1
  if (l < f / 60 - 0.02 || l > f / 60 + 0.02) { print "a WAV of " l " s for " f " frames"; ok = 0 }
  if (all < 0.01) { print "the WAV is silent (RMS " all ")"; ok = 0 }
  if (c < 1.3 * cb) { print "no louder at the first chime: " c " against " cb " before"; ok = 0 }
  if (s < 1.3 * sb) { print "no louder at the clear sting: " s " against " sb " before"; ok = 0 }
  if (ok) printf "chime %.3f against %.3f, sting %.3f against %.3f\n", c, cb, s, sb
  exit !ok }'
echo "home $home"
