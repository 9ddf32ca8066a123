#!/usr/bin/env bash
# hostkit/own-network.sh against stand-ins for unshare and ip, first on
# PATH, that play three machines: one with user namespaces, one where only
# root's plain network namespace works, and one with no namespace at all.
# Without a namespace the script must run nothing, say so and exit with 69,
# unless VARNELO_SHARED_NETWORK is exactly 1, and then run one such command
# at a time; where a namespace can be had the command always runs inside
# it, with its loopback up.
#   OwnNetworkTest.sh <own-network.sh> <work folder>
set -euo pipefail

script=$1
work=$2
rm -rf "$work"
mkdir -p "$work/bin"

# unshare as the machine of $MACHINE allows it: "user" (any namespace),
# "plain" (none with --map-root-user), "none" (none at all). Each call is
# logged; a namespace that is granted runs the command after the options.
cat >"$work/bin/unshare" <<'EOF'
#!/bin/sh
echo "unshare $*" >>"$CALLS"
case "$MACHINE $*" in
  none*) echo "unshare: unshare failed: Operation not permitted" >&2; exit 1 ;;
  *--map-root-user*) [ "$MACHINE" = user ] || { echo "unshare: write failed /proc/self/uid_map" >&2; exit 1; } ;;
esac
while [ "${1#--}" != "$1" ]; do shift; done
exec "$@"
EOF
printf '#!/bin/sh\necho "ip $*" >>"$CALLS"\n' >"$work/bin/ip"
chmod +x "$work/bin/unshare" "$work/bin/ip"

# The command: writes its arguments, one per line in brackets, and exits
# with 3.
probe=(sh -c 'printf "[%s]\n" "$@" >"$RAN"; exit 3' probe "two words" "")
probe_arguments=$'[two words]\n[]'

# <case>|<machine>|<VARNELO_SHARED_NETWORK, or "unset">|<exit status>|
#   <the command runs: inside, outside or no>|<words on stderr, ";" between>
cases=(
  "user namespace|user|unset|3|inside|"
  "user namespace, shared network allowed|user|1|3|inside|"
  "root without user namespaces|plain|unset|3|inside|"
  "no namespace|none|unset|69|no|no network namespace can be made here;Operation not permitted;-DVARNELO_SHARED_NETWORK=ON;VARNELO_SHARED_NETWORK=1 hostkit/own-network.sh"
  "no namespace, VARNELO_SHARED_NETWORK=0|none|0|69|no|no network namespace"
  "no namespace, VARNELO_SHARED_NETWORK empty|none||69|no|no network namespace"
  "no namespace, VARNELO_SHARED_NETWORK=yes|none|yes|69|no|no network namespace"
  "no namespace, VARNELO_SHARED_NETWORK=1|none|1|3|outside|runs on the machine's network"
)

failures=0
# report <case> <problem>...: one line for a case that passed, the
# problems and what the script said for one that did not.
report() {
  local name=$1
  shift
  if (($#)); then
    failures=$((failures + 1))
    echo "FAIL: $name"
    printf '  - %s\n' "$@"
    echo "  its stderr:" && sed 's/^/    /' "$work/stderr"
    echo "  the calls of unshare and ip:" && sed 's/^/    /' "$CALLS" 2>/dev/null
  else
    echo "ok: $name"
  fi
}

export TMPDIR=$work  # where the lock file of the shared network goes
for case in "${cases[@]}"; do
  IFS='|' read -r name machine shared expected_status runs words <<<"$case"
  export CALLS=$work/calls RAN=$work/ran MACHINE=$machine
  rm -f "$CALLS" "$RAN"
  environment=(env -u VARNELO_SHARED_NETWORK)
  [[ $shared == unset ]] || environment+=("VARNELO_SHARED_NETWORK=$shared")
  status=0
  "${environment[@]}" PATH="$work/bin:$PATH" "$script" "${probe[@]}" 2>"$work/stderr" || status=$?
  stderr=$(<"$work/stderr")
  calls=$(cat "$CALLS" 2>/dev/null || true)
  last_unshare=$(grep '^unshare' <<<"$calls" | tail -n 1 || true)

  problems=()
  ((status == expected_status)) || problems+=("exit status $status, not $expected_status")
  IFS=';' read -r -a required <<<"$words"
  for word in "${required[@]}"; do
    grep -qF -- "$word" <<<"$stderr" || problems+=("stderr does not say \"$word\"")
  done
  if [[ $runs == no ]]; then
    [[ ! -e $RAN ]] || problems+=("the command ran")
  elif [[ ! -e $RAN ]]; then
    problems+=("the command did not run")
  else
    [[ $(<"$RAN") == "$probe_arguments" ]] || problems+=("the command got other arguments: $(<"$RAN")")
    # Inside: the last unshare call ran the command, after "ip link set lo up".
    if [[ $runs == inside ]]; then
      [[ $last_unshare == "unshare --net "*"sh -c "* ]] || problems+=("not run through unshare --net")
      grep -qx 'ip link set lo up' <<<"$calls" || problems+=("the loopback was not brought up")
    elif grep -q '^ip ' <<<"$calls"; then
      problems+=("ip ran outside a namespace")
    fi
  fi
  if [[ $machine == plain && $last_unshare == *--map-root-user* ]]; then
    problems+=("ran with --map-root-user, which this machine refuses")
  fi

  report "$name" "${problems[@]}"
done

# On the shared network, a command waits while another holds the lock.
rm -f "$RAN" "$CALLS"
problems=()
exec 9>"$work/varnelo-port-7000.lock"
flock 9
MACHINE=none VARNELO_SHARED_NETWORK=1 PATH="$work/bin:$PATH" "$script" "${probe[@]}" \
  2>"$work/stderr" 9>&- &
waiting=$!
sleep 0.5
[[ ! -e $RAN ]] || problems+=("ran while another command held the lock")
exec 9>&-
status=0
wait "$waiting" || status=$?
[[ -e $RAN && $status == 3 ]] || problems+=("did not run once the lock was free (status $status)")
report "no namespace, VARNELO_SHARED_NETWORK=1, lock held elsewhere" "${problems[@]}"
rm -rf "$work"
((failures == 0))
