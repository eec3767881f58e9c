# The program is built in layers, lowest first: a file includes headers of its
# own layer and lower ones only, and a layer group's library links only the
# group below it. The subsystem folders of each layer:
#   0 util platform            1 config
#   2 model handlers           3 network google tasks live
#   4 skin windows             5 items lists
#   6 control dialogs options manager script
#   7 shell
# tools/check-layers.py reads the same table from here.
set(PLUMETRA_LAYER_0 util platform)
set(PLUMETRA_LAYER_1 config)
set(PLUMETRA_LAYER_2 model handlers)
set(PLUMETRA_LAYER_3 network google tasks live)
set(PLUMETRA_LAYER_4 skin windows)
set(PLUMETRA_LAYER_5 items lists)
set(PLUMETRA_LAYER_6 control dialogs options manager script)
set(PLUMETRA_LAYER_7 shell)

# The libraries: base = layers 0-1, model = 2-3, interface = 4-7.
set(PLUMETRA_LAYER_GROUPS base model interface)
set(PLUMETRA_GROUP_base ${PLUMETRA_LAYER_0} ${PLUMETRA_LAYER_1})
set(PLUMETRA_GROUP_model ${PLUMETRA_LAYER_2} ${PLUMETRA_LAYER_3})
set(PLUMETRA_GROUP_interface ${PLUMETRA_LAYER_4} ${PLUMETRA_LAYER_5} ${PLUMETRA_LAYER_6} ${PLUMETRA_LAYER_7})
