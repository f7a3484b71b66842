# Tests of the navigation half and of the shared library's outer face.
