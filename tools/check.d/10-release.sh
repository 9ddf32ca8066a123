# The release build of every target (out/release), and every test against it.
set -euo pipefail
# Every part on (a missing package is an error) and warnings as errors.
# VARNELO_SHARED_NETWORK=1 in the environment is for a machine without
# network namespaces (see hostkit/own-network.sh).
cmake -S . -B out/release -DCMAKE_BUILD_TYPE=Release -DVARNELO_WERROR=ON \
  -DVARNELO_TESTS=ON -DVARNELO_BENCHMARKS=ON -DVARNELO_TOOLS=ON \
  -DVARNELO_SHARED_NETWORK="${VARNELO_SHARED_NETWORK:-OFF}"
cmake --build out/release -j"$(nproc)"
# Twice as many tests as cores: many spend their time waiting for a
# datagram, and none shares a port with another: those that need port 7000
# have a network namespace each, or take turns under one lock.
ctest --test-dir out/release --output-on-failure -j"$((2 * $(nproc)))"
