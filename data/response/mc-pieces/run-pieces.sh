#!/bin/sh
# The bias-fixed, accelerated Monte Carlo of the response of air, one piece per
# source energy (the 19 grid energies and 0.662, 1.25, 3 MeV), in order of
# energy. A piece already on disk is skipped, so the same command resumes an
# interrupted run; every piece is the same for any thread count.
#   usage (from the repository root): data/response/mc-pieces/run-pieces.sh BINARY THREADS
set -e
BIN=${1:-build/tools/lbrf/talmero-lbrf}
THREADS=${2:-6}
DIR=data/response/mc-pieces
OPTIONS="--histories 600000 --more-histories 2:1.5 --detector-roulette --score-roulette 30 \
  --bremsstrahlung-roulette 0.1 --annihilation-quadrature --seed 20261224 --data data/xs"
for E in 0.019999999552965164 0.029999999329447746 0.039999999105930328 0.059999998658895493 \
         0.079999998211860657 0.10000000149011612 0.20000000298023224 0.40000000596046448 \
         0.662 0.69999998807907104 1 1.25 2 3 4 7 10 15 20 40 70 100; do
  NAME=$(printf '%g' "$E")
  if [ -f "$DIR/$NAME.txt" ]; then
    continue
  fi
  /usr/bin/time -f "piece $NAME MeV: %U s user, %S s system, %e s wall on $THREADS threads" -a -o "$DIR/cost.txt" \
    "$BIN" simulate --energies "$E" --threads "$THREADS" $OPTIONS --out "$DIR/$NAME.tmp"
  mv "$DIR/$NAME.tmp" "$DIR/$NAME.txt"
done
