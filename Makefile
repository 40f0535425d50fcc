# The two commands of the README:
#   make run   installs what is missing, builds and starts the application
#   make test  installs what is missing, builds and runs every test
BUILD_DIR ?= build
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

.PHONY: run test build configure deps bench

deps:
	@scripts/install-deps

configure: deps
	@cmake -S . -B $(BUILD_DIR) -G Ninja -Wno-dev

build: configure
	@cmake --build $(BUILD_DIR) --parallel $(JOBS)

run: build
	@$(BUILD_DIR)/bin/VidoriumX

# After CTest's verdict, the rows that skipped and why (from the tests' logs); the run still
# fails when CTest does.
test: build
	@rm -f $(BUILD_DIR)/test-logs/*.txt
	@cd $(BUILD_DIR) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure --parallel $(JOBS); \
	    status=$$?; $(CURDIR)/tests/support/skip-summary test-logs; exit $$status
