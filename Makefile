# Testing frameworks (OpenBench) build an engine with `make EXE=<name>`: this
# runs the CMake Release build of the engine alone and leaves the program at
# <name> in this directory. `make` alone leaves it at `vardek`.
#
#   make [EXE=<name>] [TARGET=vardek|vardek-popcount] [JOBS=<n>] [CXX=<compiler>]
#   make clean

EXE ?= vardek
TARGET ?= vardek
JOBS ?= 2
BUILD_DIR ?= build-make
CMAKE ?= cmake

.PHONY: all clean

all:
	$(CMAKE) -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=Release -DVARDEK_TESTS=OFF -DCMAKE_CXX_COMPILER=$(CXX)
	$(CMAKE) --build $(BUILD_DIR) -j$(JOBS) --target $(TARGET)
	cp $(BUILD_DIR)/$(TARGET) $(EXE)

clean:
	rm -rf $(BUILD_DIR)
	rm -f $(EXE)
