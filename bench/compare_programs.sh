#!/bin/sh
# Compares two builds of the program on the heavy cases: the report and the CSV
# table byte for byte, and the instructions each run executes (Valgrind's
# callgrind), which a loaded machine does not blur as it blurs times.
#
#   bench/compare_programs.sh BEFORE/talmero AFTER/talmero [DATA_FOLDER]
#
# The cases: silo, wall and building, 99 groups from 0.1 to 10 MeV, 100 rows,
# order 32 without a shield and order 16 under 10 g/cm^2 of lead.
set -eu
before=$(realpath "$1")
after=$(realpath "$2")
data=$(realpath "${3:-$(dirname "$0")/../data}")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

groups() {
  awk 'BEGIN { for (k = 0; k < 99; ++k) { e = 0.1 * 100 ^ (k / 98); if (e > 10) e = 10;
               printf "%.6f, %.6f\n", e, 1 / 99 } }'
}
write_case() {  # name code shield-record geometry
  { printf '%s.out\n-\nHeavy %s\n%s, 0.00122, 99, %s, 99\n' "$1" "$1" "$2" "$3"; groups; echo "$4"; } \
    > "$work/$1.inp"
}
for shield in bare lead; do
  if [ $shield = bare ]; then record="0, 0., 32"; else record="4, 10., 16"; fi
  write_case silo-$shield 1 "$record" "3., 0., 2., 500."
  write_case wall-$shield 2 "$record" "3., 0., 2., 40., 500."
  write_case building-$shield 3 "$record" "3., 0., 5., 5., 8., 6., 4., 500."
done

printf '%-14s %15s %15s %8s\n' case before after change
for input in "$work"/*.inp; do
  name=$(basename "$input" .inp)
  for side in before after; do
    mkdir -p "$work/$side"
    program=$before
    [ $side = after ] && program=$after
    (cd "$work/$side" && TALMERO_DATA=$data valgrind --tool=callgrind \
       --callgrind-out-file=/dev/null "$program" --quiet --input "$input" --csv "$name.csv" \
       > /dev/null 2> "$name.log")
  done
  cmp -s "$work/before/$name.out" "$work/after/$name.out" || { echo "$name: reports differ"; exit 1; }
  cmp -s "$work/before/$name.csv" "$work/after/$name.csv" || { echo "$name: tables differ"; exit 1; }
  b=$(awk '/Collected/ { print $4 }' "$work/before/$name.log")
  a=$(awk '/Collected/ { print $4 }' "$work/after/$name.log")
  printf '%-14s %15s %15s %+7.1f%%\n' "$name" "$b" "$a" "$(awk "BEGIN { print ($a / $b - 1) * 100 }")"
done
echo "reports and tables identical"
