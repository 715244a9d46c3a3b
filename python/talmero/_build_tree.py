# The package as built, before it is installed: there is no installed data
# folder (the coefficient files are found in the working folder, TALMERO_DATA
# or a folder given by the caller).
DATA_FROM_PACKAGE = None
