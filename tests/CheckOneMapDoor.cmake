# Fails when a source outside the map core assigns a field of the map store
# or calls one of its changing routines: every change of the maps goes
# through Apply (the map model in the program, TStoreDoor for a bare store).
file(GLOB_RECURSE sources ${SOURCE_DIR}/src/*.h ${SOURCE_DIR}/src/*.cpp)
list(FILTER sources EXCLUDE REGEX "/src/map/")
# The demo game's own world, which is no map of the program.
list(FILTER sources EXCLUDE REGEX "/src/demogame/")
set(receiver "([Ss]tore|Store\\(\\)|MapStore|Writable\\(\\))[ \t]*(\\.|->)[ \t]*")
set(fields "(MapKind|LabIndex|CastleIndex|ForestIndex|ShownLevel|PlayerLevel|PlayerX|PlayerY|PositionKnown|LastPageLevel|InMaze|Stamina|StaminaRising|LabCells|CastleCells|ForestCells|LabVisits|CastleVisits|ForestVisits|LabMarkers|CastleMarkers|ForestMarkers|LabLut|CastleLut|ForestLut)")
# An assignment, compound assignment or step of a field, or of what an
# accessor hands out; comparisons do not count.
set(assigned "([^=;!<>]*[^=!<>])?(=[^=]|\\+\\+|--)")
set(field_write "${receiver}${fields}${assigned}")
set(cell_write "${receiver}(CellAt|VisitAt|LutAt|MarkersOf)\\([^;]*\\)[^;=]*[^=!<>]=[^=]")
set(routine_call "${receiver}(SetSelectedIndex|ResetMaps)\\(")
# A write through a reference the store hands out: a changing routine given
# a part of the store, or a part bound to a reference that is not const.
set(parts "${receiver}(CellAt|VisitAt|LutAt|MarkersOf|LevelSets)\\(")
set(changing "(MergeCell|TakeRelayedCell|MergeLevel|MergeForest|ReadMapLevel|ReadForestMap)")
set(part_given "${changing}\\([^;]*${parts}")
set(part_bound "^[ \t]*(auto|TMapCell|TMapLevel|TForestMap|TLevelSet|TMarkerList|std::uint8_t)[ \t]*&[ \t]*[A-Za-z_]+[ \t]*=[ \t]*${parts}")
# The map core's routines that change a whole store are Apply's to run.
set(store_routine "(^|[^A-Za-z_:.>])(MergeCellWithSides|MergeToldCell|StoreCellWithSides|ApplyWholeMap|CellUpdate|LoadMapImage|LoadMapFile|MergeImage|MergeMapFile|ClearAllVisits|ClearLevelVisits|ClearAllExplored|ClearLevelExplored|ClearCellInfo|SelectMapKind|ReadCellBlock)\\(")
set(offenders "")
foreach(file ${sources})
  foreach(pattern field_write cell_write routine_call part_given part_bound store_routine)
    file(STRINGS ${file} lines REGEX "${${pattern}}")
    if(lines)
      list(APPEND offenders "${file}: ${lines}\n")
    endif()
  endforeach()
endforeach()
if(offenders)
  message(FATAL_ERROR "The map store is changed outside its Apply:\n${offenders}")
endif()
