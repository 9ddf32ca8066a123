#!/bin/sh
# Runs a command in a network namespace of its own that has only a loopback
# interface, so that the UDP ports it uses (7000, where the plug-ins send by
# default, among them) are its own: tests that bind them run side by side,
# and nothing they send leaves the machine. Needs no root: the namespace
# comes with a user namespace of its own (unshare --map-root-user); root
# without user namespaces gets a plain one.
#
# Where the system allows neither, it runs nothing: it says so and exits
# with status 69. Only with VARNELO_SHARED_NETWORK=1 in the environment does
# it then run the command as it is, on the machine's own network, and one
# such command at a time: each waits for the lock file
# ${TMPDIR:-/tmp}/varnelo-port-7000.lock. (A build configured with
# -DVARNELO_SHARED_NETWORK=ON sets it for its tests, and CTest runs them
# one at a time.) Other programs on port 7000 are not held off.
#   own-network.sh <command> [arguments...]
if [ $# -eq 0 ]; then
  echo "usage: own-network.sh <command> [arguments...]" >&2
  exit 2
fi
inside='PATH=$PATH:/usr/sbin:/sbin; ip link set lo up && exec "$@"'
if unshare --net --map-root-user true 2>/dev/null; then
  exec unshare --net --map-root-user sh -c "$inside" own-network "$@"
fi
if why=$(unshare --net true 2>&1); then
  exec unshare --net sh -c "$inside" own-network "$@"
fi
if [ "${VARNELO_SHARED_NETWORK:-}" = 1 ]; then
  echo "own-network.sh: no network namespace here; $1 runs on the machine's network" \
    "(VARNELO_SHARED_NETWORK=1), once no other command of this script does" >&2
  exec flock "${TMPDIR:-/tmp}/varnelo-port-7000.lock" "$@"
fi
cat >&2 <<EOF
own-network.sh: no network namespace can be made here (unshare --net: ${why:-failed}),
so $1 was not run: it needs UDP 127.0.0.1:7000 to itself.
To run without one, on the machine's network and one program at a time:
  tests:        configure with -DVARNELO_SHARED_NETWORK=ON (CTest then runs them
                one at a time); tools/check: VARNELO_SHARED_NETWORK=1 tools/check
                <stages>, every stage but the fuzzer's, which always needs one
  one command:  VARNELO_SHARED_NETWORK=1 hostkit/own-network.sh <command>,
                with nothing else on port 7000 meanwhile
EOF
exit 69
