#!/bin/bash
# The Monte Carlo checks beyond the silo runs, each a reproducible piece (seed 20261225 unless
# named, a fixed number of histories in chunks of 500, one thread: the result is the same on any
# thread count), written into data/validation/montecarlo/checks/. A piece whose output is there is
# skipped. They were made with the importance shells at commit 18ecf69 (before the weight window);
# the talmero-mc-check pieces take --no-weight-window to be the same now (checked on one piece),
# the talmero pieces --mc-no-weight-window (the same importance shells; not rerun to compare
# their bytes).
#
#     data/validation/montecarlo/run-checks.sh BUILD [JOBS] [PIECE...]
#
# from the repository root; JOBS pieces run at once (default 4); PIECE names select pieces.
#
# Pieces:
#   S{1,2}-E-no-structure      the silo's escape cone in infinite air without the silo (the
#                              line-beam method's own model), against the black-wall runs
#   ans-I1                     ANS 6.6.1 I.1: bare 6.2 MeV isotropic source, 0.00122 g/cm^3,
#                              detectors 57 ft below it at 200, 1000, 3000, 5000 ft (rings)
#   ans-I2-{black,concrete}    ANS 6.6.1 I.2: the roofless building, walls 62 ft high (base 60 ft
#                              below the source), black or 4 ft of concrete at 2.34 g/cm^3;
#                              ans-I2-no-structure the directions through its top opening
#                              without the building; NAME-2, NAME-3 further rounds (seeds
#                              20261226, 20261227)
#   S1-1.25-{concrete,lead}    the silo S1 at 1.25 MeV under 69 g/cm^2 concrete (30 cm) or
#                              56.75 g/cm^2 lead (5 cm), the slab transported (talmero itself)
#   S{1,2}-E-{sp,ch}           the silos at 6.2 and 10 MeV, electrons by the starting-point model
#                              or on condensed-history tracks (talmero --mc-electrons);
#                              S{1,2}-E-{sp,ch}-2 second rounds (seed 20261226), S{1,2}-6.2-ch-3
#                              and S2-10-ch-3 third rounds (seed 20261227);
#                              S{1,2}-6.2-nb without bremsstrahlung
set -euo pipefail
BUILD=$(cd "$1" && pwd)
JOBS=${2:-4}
shift $(($# >= 2 ? 2 : 1))
HERE=$(cd "$(dirname "$0")" && pwd)
ROOT=$(cd "$HERE/../../.." && pwd)
OUT=$HERE/checks
mkdir -p "$OUT"
CHECK=$BUILD/tools/montecarlo/talmero-mc-check
TALMERO=$BUILD/app/talmero
ANS_ROWS=60.96,304.8,914.4,1524
ANS_BUILDING="--building 14.0208,14.0208,21.6408,21.6408 --hs 0.6096 --hd 17.9832"

# The ANS I.2 building's check arguments of each configuration (without histories and seed).
ans_i2() {
  local common="check $ANS_BUILDING --energy 6.2 --air-density 0.00122 --rows $ANS_ROWS"
  case $1 in
  no-structure) echo "$common --no-structure --escape-directions-only" ;;
  black) echo "$common --wall-depth 18.288" ;;
  concrete)
    echo "$common --walls concrete --wall-thickness 121.92 --wall-density 2.34 --wall-depth 18.288"
    ;;
  esac
}

pieces() {
  for s in "S1 2 2 2" "S2 4 4 1"; do
    set -- $s
    for e in 0.662 1.25; do
      echo "$1-$e-no-structure check --hs $2 --hd $3 --radius $4 --energy $e" \
        "--line-beam $HERE/$1-$e-line-beam.csv --histories 500000 --no-structure" \
        "--escape-directions-only"
    done
  done
  echo "ans-I1 check --no-structure --hs 0 --hd 17.3736 --energy 6.2 --air-density 0.00122" \
    "--rows $ANS_ROWS --histories 4000000"
  echo "ans-I2-black check $ANS_BUILDING --energy 6.2 --air-density 0.00122 --rows $ANS_ROWS" \
    "--wall-depth 18.288 --histories 3000000"
  echo "ans-I2-no-structure check $ANS_BUILDING --energy 6.2 --air-density 0.00122" \
    "--rows $ANS_ROWS --no-structure --escape-directions-only --histories 3000000"
  echo "ans-I2-concrete check $ANS_BUILDING --energy 6.2 --air-density 0.00122 --rows $ANS_ROWS" \
    "--walls concrete --wall-thickness 121.92 --wall-density 2.34 --wall-depth 18.288" \
    "--histories 3000000"
  # Second rounds of the building (point detectors: heavier tails), merged with the first.
  echo "ans-I2-no-structure-2 check $ANS_BUILDING --energy 6.2 --air-density 0.00122" \
    "--rows $ANS_ROWS --no-structure --escape-directions-only --histories 6000000 --seed 20261226"
  echo "ans-I2-black-2 check $ANS_BUILDING --energy 6.2 --air-density 0.00122 --rows $ANS_ROWS" \
    "--wall-depth 18.288 --histories 6000000 --seed 20261226"
  echo "ans-I2-concrete-2 check $ANS_BUILDING --energy 6.2 --air-density 0.00122 --rows $ANS_ROWS" \
    "--walls concrete --wall-thickness 121.92 --wall-density 2.34 --wall-depth 18.288" \
    "--histories 6000000 --seed 20261226"
  for walls in no-structure black concrete; do
    echo "ans-I2-$walls-3 $(ans_i2 $walls) --histories 9000000 --seed 20261227"
  done
  echo "S1-1.25-concrete program 1.25 2,2,2 2 69 2000000 starting-point"
  echo "S1-1.25-lead program 1.25 2,2,2 4 56.75 2000000 starting-point"
  for s in "S1 2,2,2" "S2 4,4,1"; do
    set -- $s
    echo "$1-6.2-sp program 6.2 $2 0 0. 800000 starting-point"
    echo "$1-6.2-ch program 6.2 $2 0 0. 300000 condensed-history"
    echo "$1-10-sp program 10 $2 0 0. 600000 starting-point"
    echo "$1-10-ch program 10 $2 0 0. 250000 condensed-history"
  done
  # Second rounds of the starting-point runs.
  for s in "S1 2,2,2" "S2 4,4,1"; do
    set -- $s
    echo "$1-6.2-sp-2 program 6.2 $2 0 0. 1500000 starting-point 20261226"
    echo "$1-10-sp-2 program 10 $2 0 0. 1200000 starting-point 20261226"
  done
  # Without bremsstrahlung at 6.2 MeV: the physics of the independent code.
  echo "S1-6.2-nb program 6.2 2,2,2 0 0. 1000000 none"
  echo "S2-6.2-nb program 6.2 4,4,1 0 0. 1000000 none"
  echo "S1-6.2-nb-2 program 6.2 2,2,2 0 0. 3000000 none 20261226"
  echo "S2-6.2-nb-2 program 6.2 4,4,1 0 0. 3000000 none 20261226"
  # Second rounds of the tracks (another seed), merged with the first by histories.
  for s in "S1 2,2,2" "S2 4,4,1"; do
    set -- $s
    echo "$1-6.2-ch-2 program 6.2 $2 0 0. 600000 condensed-history 20261226"
    echo "$1-10-ch-2 program 10 $2 0 0. 500000 condensed-history 20261226"
  done
  # A third round of the tracks for the narrow silo (its far rows converge slowest).
  echo "S1-6.2-ch-3 program 6.2 2,2,2 0 0. 450000 condensed-history 20261227"
  echo "S2-6.2-ch-3 program 6.2 4,4,1 0 0. 450000 condensed-history 20261227"
  echo "S2-10-ch-3 program 10 4,4,1 0 0. 400000 condensed-history 20261227"
}

# One piece: NAME check ARGS... (talmero-mc-check) or NAME program E HS,HD,R SHIELD G/CM2
# HISTORIES MODEL|none [SEED] (talmero on a silo case, rows every 100 m to 2000 m, Gauss order 32).
run_piece() {
  local name=$1 kind=$2
  shift 2
  if [ -s "$OUT/$name.txt" ] || [ -s "$OUT/$name.csv" ]; then
    echo "$name: on disk" >&2
    return
  fi
  echo "$name: started $(date -u +%H:%M:%S)" >&2
  cd "$ROOT"
  if [ "$kind" = check ]; then
    # The pieces were made with the importance shells (before the weight window).
    "$CHECK" "$@" --threads 1 --no-weight-window > "$OUT/$name.tmp"
    mv "$OUT/$name.tmp" "$OUT/$name.txt"
  else
    local e=$1 geometry=${2//,/, } shield=$3 thickness=$4 histories=$5 model=$6
    local seed=${7:-20261225} electrons="--mc-electrons $6"
    [ "$6" = none ] && electrons=--mc-no-bremsstrahlung
    printf '%s.out\n-\n%s\n1, 0.0012, 19, %s, %s, 32, 1\n%s, 1\n%s, 2000\n' "$name" "$name" \
      "$shield" "$thickness" "$e" "$geometry" > "$OUT/$name.inp"
    (cd "$OUT" && TALMERO_DATA=$ROOT/data "$TALMERO" --quiet --input "$name.inp" \
      --csv "$name.tmp" --monte-carlo "$histories" --mc-threads 1 --mc-data "$ROOT/data/xs" \
      $electrons --mc-seed "$seed" --mc-no-weight-window 2> "$name.log")
    # The log keeps the last progress line: histories, seconds and the farthest row's error.
    tail -n 1 "$OUT/$name.log" > "$OUT/$name.log.tmp"
    mv "$OUT/$name.log.tmp" "$OUT/$name.log"
    mv "$OUT/$name.tmp" "$OUT/$name.csv"
  fi
  echo "$name: done $(date -u +%H:%M:%S)" >&2
}
export -f run_piece
export OUT ROOT CHECK TALMERO HERE

pieces | while read -r name rest; do
  if [ $# -eq 0 ] || [[ " $* " == *" $name "* ]]; then
    echo "$name $rest"
  fi
done | xargs -P "$JOBS" -L 1 bash -c 'run_piece "$@"' _
