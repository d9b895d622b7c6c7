# Step bookkeeping shared by the CI scripts (sourced). Set steps_name first
# ("ports", "web"); every line it prints starts with it.
#   section TITLE       starts a step and its clock
#   result NAME STATUS  counts a step as passed (status 0) or failed
#   skip NAME           counts a step not run on this machine (skip_reason says why); never a pass
#   summary             the closing "NAME: N passed, N failed[, N skipped (reason)]" line; fails on any failure
passed=0
failed=0
skipped=0
skip_reason=""
failures=()
step_start=$SECONDS
section() {
  echo
  echo "=== $steps_name: $* ==="
  step_start=$SECONDS
}
result() {
  if [ "$2" -eq 0 ]; then
    passed=$((passed + 1))
    echo "$steps_name: PASS $1 ($((SECONDS - step_start)) s)"
  else
    failed=$((failed + 1))
    failures+=("$1")
    echo "$steps_name: FAIL $1 ($((SECONDS - step_start)) s)"
  fi
}
skip() {
  skipped=$((skipped + 1))
  echo "$steps_name: SKIP $1 ($skip_reason)"
}
summary() {
  echo
  [ ${#failures[@]} -gt 0 ] && printf '%s: failed: %s\n' "$steps_name" "${failures[@]}"
  if [ "$skipped" -gt 0 ]; then
    echo "$steps_name: $passed passed, $failed failed, $skipped skipped ($skip_reason)"
  else
    echo "$steps_name: $passed passed, $failed failed"
  fi
  [ "$failed" -eq 0 ]
}
