#!/usr/bin/env bash
# Sourced by the window's benches: the GUI watchdog's stretches of work
# (HALVORN_GUI_WATCHDOG=<probe>,<stall>,<stretch ms>) in a stretch of the
# window's log, with their stacks named.
#
#   stretch_lines LOG FROM TO       the watchdog's stretch lines among log lines FROM-TO
#   stretch_summary LOG FROM TO     "count longest_ms longest_on_processor_ms longest_waiting_for_one_ms
#                                   longest_own_ms": the last the most any stretch spent running or
#                                   ready to run (the rest of a stretch the thread slept, waiting on
#                                   another thread or process)
#   stretch_report LOG FROM TO PROGRAM [N]
#                                   the N longest (default 5), each with its stack,
#                                   the program's own frames named by addr2line

stretch_lines() {
  # Without the log line's closing parenthesis.
  sed -n "${2},${3}p" "$1" | grep 'GUI thread stretch of work: ' | sed 's/)$//' || true
}

stretch_summary() {
  stretch_lines "$@" | awk '
    { wait = 0
      for (i = 1; i <= NF; i++) if ($i == "before" && $(i + 4) == "answered") { ms = $(i - 2) + 0; cpu = $(i + 5); sub(/^\(/, "", cpu); cpu += 0
        if ($(i + 12) == "waiting") wait = $(i + 10) + 0 }
      n++; if (ms > longest) { longest = ms; longestCpu = cpu; longestWait = wait }
      if (cpu + wait > own) own = cpu + wait }
    END { printf "%d %d %d %d %d\n", n, longest, longestCpu, longestWait, own }'
}

# One frame as a reader wants it: the program's "Halvorn+0x..." through
# addr2line, a library's mangled symbol through c++filt.
name_frame() {
  local frame="$1" program="$2" module offset symbol
  case "$frame" in
    *"("*")+0x"*)
      module="${frame%%(*}" symbol="${frame#*(}" symbol="${symbol%%)+0x*}"
      printf '%s(%s)' "$module" "$(c++filt "$symbol" 2>/dev/null | cut -c1-120)" ;;
    *"+0x"*)
      module="${frame%%+0x*}" offset="0x${frame##*+0x}"
      if [ -n "$program" ] && [ "$module" = "$(basename "$program")" ] && command -v addr2line >/dev/null; then
        printf '%s(%s)' "$module" "$(addr2line -f -C -e "$program" "$offset" 2>/dev/null | head -n 1 | cut -c1-120)"
      else
        printf '%s' "$frame"
      fi ;;
    *) printf '%s' "$frame" ;;
  esac
}

stretch_report() {
  local log="$1" from="$2" to="$3" program="$4" top="${5:-5}" line ms stack frame named
  stretch_lines "$log" "$from" "$to" |
    awk '{ for (i = 1; i <= NF; i++) if ($i == "before" && $(i + 4) == "answered") { print $(i - 2) "\t" $0; break } }' |
    sort -t "$(printf '\t')" -k1,1nr | awk -v n="$top" 'NR <= n' | cut -f2- |
    while IFS= read -r line; do
      ms="${line#*stretch of work: }"
      echo "    ${ms%%: *}"
      stack="${line#*samples): }"
      [ "$stack" = "$line" ] && continue
      named=0
      for frame in $stack; do
        echo "      $(name_frame "$frame" "$program")"
        named=$(( named + 1 ))
        [ "$named" -ge 18 ] && break
      done
    done || true
}
