#!/bin/sh
# The line-beam response of air at 6.2 and 10 MeV with both models of what a
# secondary electron emits (the thick-target emission at its starting point,
# and the emission along its condensed-history track), in rounds (3 by default) of one
# million histories per source energy and model, each round with its own seed.
# A piece already on disk is skipped, so the same command resumes an
# interrupted run; every piece is the same for any thread count.
#   usage (from the repository root): data/validation/electrons/run-pieces.sh BINARY THREADS [ROUNDS]
set -e
BIN=${1:-build/tools/lbrf/talmero-lbrf}
THREADS=${2:-3}
ROUNDS=${3:-3}
DIR=data/validation/electrons
OPTIONS="--histories 1000000 --detector-roulette --score-roulette 30 \
  --bremsstrahlung-roulette 0.1 --annihilation-quadrature --data data/xs --quiet"
round=1
while [ "$round" -le "$ROUNDS" ]; do
  SEED=$((20261224 + round))
  for E in 6.2 10; do
    for MODEL in starting-point condensed-history; do
      NAME="$MODEL-$E-$SEED"
      if [ -f "$DIR/$NAME.txt" ]; then
        continue
      fi
      /usr/bin/time -f "piece $NAME: %U s user, %S s system, %e s wall on $THREADS threads" \
        -a -o "$DIR/cost.txt" "$BIN" simulate --energies "$E" --threads "$THREADS" \
        --electrons "$MODEL" --seed "$SEED" $OPTIONS --out "$DIR/$NAME.tmp"
      mv "$DIR/$NAME.tmp" "$DIR/$NAME.txt"
    done
  done
  round=$((round + 1))
done
