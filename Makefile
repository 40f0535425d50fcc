# The two commands of the README:
#   make run   installs what is missing, builds and starts the application
#   make test  installs what is missing, builds and runs every test
# With SANITIZE, the test run is a sanitizer build's, in a build folder of its own:
#   make test SANITIZE=address,undefined   every test, in build-asan
#   make test SANITIZE=thread              the tests labelled "threaded", in build-tsan
SANITIZE ?=
ifeq ($(SANITIZE),thread)
BUILD_DIR ?= build-tsan
TEST_SELECTION := -L threaded
else ifneq ($(SANITIZE),)
BUILD_DIR ?= build-asan
endif
BUILD_DIR ?= build
# A sanitizer build's test takes about twice the processor time and memory; run as many at once
# as on all cores, they starve the windows' threads, which Qt's movie playback needs to take each
# frame within a few hundred milliseconds. Half as many run there.
ifneq ($(SANITIZE),)
JOBS ?= $(shell n=$$(nproc 2>/dev/null || echo 2); echo $$(( n > 1 ? n / 2 : 1 )))
endif
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

.PHONY: run test build configure deps bench

deps:
	@scripts/install-deps

configure: deps
	@cmake -S . -B $(BUILD_DIR) -G Ninja -Wno-dev -DVX_SANITIZE=$(SANITIZE)

build: configure
	@cmake --build $(BUILD_DIR) --parallel $(JOBS)

run: build
	@$(BUILD_DIR)/bin/VidoriumX

# After CTest's verdict, the rows that skipped and why (from the tests' logs); the run still
# fails when CTest does.
test: build
	@rm -f $(BUILD_DIR)/test-logs/*.txt
	@cd $(BUILD_DIR) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure --parallel $(JOBS) $(TEST_SELECTION); \
	    status=$$?; $(CURDIR)/tests/support/skip-summary test-logs; exit $$status
