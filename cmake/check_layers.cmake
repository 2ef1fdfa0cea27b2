# The layer rule: no file includes from a layer above its own, and only app/ includes SDL.
#   engine < core < presentation, analytics < ui < field, ads, tutorial, farm, missions, story < app
# A lower layer that needs something of a higher one declares an interface the higher one
# implements. Run as: cmake -DSOURCE_DIR=<root> [-DSTAMP=<file>] -P check_layers.cmake
cmake_policy(SET CMP0057 NEW)
set(RANK_engine 0)
set(RANK_core 1)
set(RANK_presentation 2)
set(RANK_analytics 2)
set(RANK_ui 3)
set(RANK_field 4)
set(RANK_ads 4)
set(RANK_tutorial 4)
set(RANK_farm 4)
set(RANK_missions 4)
set(RANK_story 4)
set(RANK_app 5)
set(LAYERS engine core presentation analytics ui field ads tutorial farm missions story app)

# Includes that break the rule today and are being moved; none may be added.
set(KNOWN_EXCEPTIONS
  core/csv_reader.cpp:field/field_data.h
  core/login_bonus_manager.cpp:analytics/statistic_service.h
  core/login_bonus_manager.cpp:field/addon_controller.h
  core/login_bonus_manager.cpp:field/field_manager.h
  core/login_bonus_manager.cpp:field/level_controller.h
  core/login_bonus_manager.cpp:field/resource_collect_spawner.h
  core/login_bonus_manager.cpp:presentation/localization_manager.h
  core/login_bonus_manager.cpp:presentation/sound_manager.h
  core/login_bonus_manager.cpp:ui/popup_manager.h
  core/login_bonus_manager.cpp:ui/ui_builders.h
  core/login_bonus_manager.cpp:ui/ui_template.h
  core/login_bonus_manager.h:ui/base_popup.h
  ui/field_goal_panel.cpp:field/field_data.h
)

if(NOT SOURCE_DIR)
  message(FATAL_ERROR "SOURCE_DIR is not set")
endif()
get_filename_component(SOURCE_DIR "${SOURCE_DIR}" ABSOLUTE)

set(problems "")
foreach(layer ${LAYERS})
  if(NOT IS_DIRECTORY "${SOURCE_DIR}/${layer}")
    continue()
  endif()
  file(GLOB_RECURSE files "${SOURCE_DIR}/${layer}/*.h" "${SOURCE_DIR}/${layer}/*.cpp")
  foreach(file ${files})
    file(RELATIVE_PATH rel "${SOURCE_DIR}" "${file}")
    file(STRINGS "${file}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]")
    foreach(line ${includes})
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*[<\"]([^>\"]*)[>\"].*" "\\1" header "${line}")
      if(header MATCHES "^SDL" AND NOT layer STREQUAL "app")
        list(APPEND problems "${rel}: includes ${header}; only app/ includes SDL")
        continue()
      endif()
      string(REGEX MATCH "^[a-z_]+/" top "${header}")
      string(REPLACE "/" "" top "${top}")
      if(top STREQUAL "" OR NOT DEFINED RANK_${top})
        continue()
      endif()
      if(RANK_${top} GREATER RANK_${layer})
        if("${rel}:${header}" IN_LIST KNOWN_EXCEPTIONS)
          continue()
        endif()
        list(APPEND problems "${rel}: includes ${header}, from the layer above (${top} over ${layer})")
      endif()
    endforeach()
  endforeach()
endforeach()

if(problems)
  list(JOIN problems "\n  " text)
  message(FATAL_ERROR "Upward includes:\n  ${text}")
endif()
if(STAMP)
  file(WRITE "${STAMP}" "layers ok\n")
endif()
