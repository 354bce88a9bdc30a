# What each library and program of the suite may use: the one place the
# layering is written. A folder the build adds (ks_component, in the order
# the build adds them), then a row per target of that folder with the
# targets its own code includes and links (ks_target ... NEEDS). Through
# those it reaches what they need in turn, nothing else of the suite.
# tools/check_layering.py checks every built target's resolved links and its
# objects' includes against the rows; tests and fuzz targets (sources under
# tests/ or fuzz/) may use more. A row may name only targets of rows above
# it; a new target, or a new use, is a row or a word here first.
# cmake/KsLayering.cmake has the two words.

include(${CMAKE_CURRENT_LIST_DIR}/KsLayering.cmake)

ks_component(platform/vbrt)
ks_target(vbrt)

ks_component(platform/vbfs)
ks_target(vbfs NEEDS vbrt)

ks_component(platform/vbprocess)
ks_target(vbprocess NEEDS vbfs)

ks_component(platform/automation)
ks_target(automation NEEDS vbrt vbfs)

ks_component(platform/vbprofile)
ks_target(vbprofile NEEDS vbrt vbfs)

ks_component(platform/dialogs)
ks_target(dialogs NEEDS vbrt vbfs)

ks_component(platform/rtf)
ks_target(rtf NEEDS vbrt)

ks_component(platform/testsupport)
ks_target(qt_test_app)
ks_target(test_temp_dir NEEDS vbfs)
ks_target(test_other_user)
ks_target(recording_dialog_service NEEDS vbrt vbfs dialogs)

# The macro language: the interpreter, its editor and its runner.
ks_component(platform/basic)
ks_target(basic NEEDS vbrt vbfs vbprocess automation vbprofile)
ks_target(basic_editor NEEDS vbrt vbfs automation dialogs basic)
ks_target(basic_runner NEEDS vbrt vbfs automation basic)

# The pipe to the out-of-process editor: the wire has no interpreter and no
# Qt; the editor's side has both.
ks_component(platform/macroserver)
ks_target(macroserver_wire NEEDS vbrt automation)
ks_target(macroserver NEEDS vbrt vbfs vbprocess automation macroserver_wire)
ks_target(mervale_window NEEDS vbrt vbfs dialogs basic_editor)
ks_target(mervale_program NEEDS vbrt vbfs automation dialogs basic_editor macroserver_wire mervale_window)

ks_component(platform/vbspell)
ks_target(vbspell NEEDS vbrt vbfs)

ks_component(platform/pe)
ks_target(pe NEEDS vbrt)
ks_target(pe_testsupport NEEDS pe)

ks_component(platform/print)
ks_target(print NEEDS vbrt vbfs dialogs rtf)

ks_component(platform/ide)
ks_target(ide NEEDS vbrt vbfs automation vbprofile)

ks_component(platform/ideshell)
ks_target(ideshell NEEDS vbrt vbfs automation vbprofile dialogs ide)

ks_component(common/vbhsettings)
ks_target(vbhsettings NEEDS vbrt vbfs vbprofile)

ks_component(common/vbhtoolset)
ks_target(vbhtoolset NEEDS vbrt vbfs automation)
ks_target(vbhtoolset_samples NEEDS vbhtoolset)
ks_target(make_sample_toolsets NEEDS vbhtoolset_samples)

ks_component(common/vbhtoolhelp)
ks_target(vbhtoolhelp NEEDS vbrt dialogs rtf vbhsettings)

ks_component(addin/host/vbhwindows)
ks_target(vbhwindows NEEDS vbrt automation dialogs vbhsettings)

# The parser engine: without Qt but for the window it loads when there is a
# display.
ks_component(parser_engine)
ks_target(parsedata NEEDS vbrt vbfs)
ks_target(ksvb5p_model NEEDS vbrt vbfs parsedata)
ks_target(ksvb5p_driver NEEDS vbrt vbfs parsedata ksvb5p_model)
ks_target(ksvb5p_grammar NEEDS vbrt vbfs ksvb5p_model)
ks_target(ksvb5p_core NEEDS ksvb5p_driver ksvb5p_grammar)
ks_target(ksvb5p_ui NEEDS vbrt dialogs ksvb5p_driver)
ks_target(ksvb5p_window NEEDS vbrt dialogs ksvb5p_driver ksvb5p_ui)
ks_target(ksvb5p NEEDS vbrt vbfs ksvb5p_driver ksvb5p_core ksvb5p_window)
ks_target(ksvb5p_test_support NEEDS vbrt test_temp_dir ksvb5p_model ksvb5p_driver)

ks_component(Parser/Browser)
ks_target(ksVBParse NEEDS vbrt vbfs vbprocess automation dialogs parsedata)

ks_component(VBStencils)
ks_target(VBStencils NEEDS vbrt vbfs automation dialogs)

ks_component(addin/formatter)
ks_target(ksformatter NEEDS vbrt vbfs automation)
ks_target(ksformatter_dialog NEEDS vbrt vbfs automation dialogs ksformatter)

ks_component(addin/macro)
ks_target(ksmacro NEEDS vbrt automation vbprofile dialogs vbspell vbhsettings)

ks_component(addin/macro/help)
ks_target(ksmacrohelp NEEDS vbrt vbfs automation dialogs ide vbhsettings vbhtoolset parsedata ksVBParse ksformatter
                            ksmacro)

ks_component(addin/host/vbhtoolbox)
ks_target(vbhtoolbox NEEDS vbrt vbfs vbprocess automation dialogs vbhsettings vbhtoolset vbhwindows)

ks_component(addin/host/vbhoptions)
ks_target(vbhoptions NEEDS vbrt vbfs automation vbprofile dialogs vbhsettings vbhtoolset vbhtoolbox)

ks_component(addin/host/vbhconnect)
ks_target(vbhconnect NEEDS vbrt automation vbprofile dialogs ide vbhsettings vbhtoolset vbhtoolhelp vbhwindows
                           vbhtoolbox vbhoptions)
ks_target(vbhconnect_shell NEEDS ideshell vbhwindows vbhconnect)

ks_component(addin/host/vbhmacros)
ks_target(vbhmacros NEEDS vbrt vbfs automation dialogs basic basic_editor macroserver ide vbhsettings vbhtoolset ksmacro
                          ksmacrohelp vbhtoolbox vbhconnect)

ks_component(UseTrace)
ks_target(usetrace NEEDS vbrt automation vbprofile dialogs ide)

# The programs that run macros put together: halvornex-macro has the
# interpreter alone and loads the suite's classes (halvornex_classes) when a
# macro first asks for one.
ks_component(suite)
ks_target(suite_host NEEDS vbfs automation)
ks_target(suite_classes NEEDS automation dialogs macroserver ksVBParse VBStencils ksformatter ksformatter_dialog ksmacro
                              ksmacrohelp vbhconnect usetrace suite_host)
ks_target(halvornex_classes NEEDS vbrt vbfs dialogs suite_host suite_classes)
ks_target(halvornex-ide NEEDS vbrt vbfs dialogs ide ideshell vbhconnect_shell vbhmacros suite_host suite_classes)
ks_target(halvornex-macro NEEDS basic_runner suite_host)
ks_target(mervale NEEDS mervale_program suite_host suite_classes)

ks_component(Tarrow/Report)
ks_target(tarrow_report NEEDS vbrt vbfs automation dialogs pe print vbhsettings)
ks_target(TarrowReport32 NEEDS vbrt vbfs dialogs tarrow_report)
ks_target(tarrow_make_sample NEEDS vbrt vbfs pe_testsupport tarrow_report)

ks_component(ToolSetManager)
ks_target(tsmcore NEEDS vbrt vbfs automation vbprofile dialogs rtf pe print vbhsettings vbhtoolset vbhtoolhelp)
ks_target(VBHLVTSM NEEDS vbrt vbfs dialogs tsmcore)

ks_component(bench)
ks_target(basic_bench NEEDS test_temp_dir)
ks_target(engine_bench NEEDS vbrt vbfs test_temp_dir ksvb5p_driver ksvb5p_test_support)
ks_target(formatter_bench NEEDS test_temp_dir ksformatter)
ks_target(ide_load_bench NEEDS test_temp_dir ide)
ks_target(macroserver_bench NEEDS vbrt automation test_temp_dir basic macroserver)
ks_target(parse_load_bench NEEDS vbrt vbfs test_temp_dir parsedata ksvb5p_driver ksvb5p_test_support ksVBParse)
ks_target(usetrace_bench NEEDS vbrt vbfs automation test_temp_dir ide ksvb5p_test_support ksmacrohelp usetrace)

ks_component(tools/demo)
ks_target(halvornex_demo NEEDS vbrt vbfs automation rtf vbhtoolset ksVBParse ksformatter ksformatter_dialog)

# The help books (data): built beside the programs, where the dialog
# service's help window finds them.
ks_component(help)
