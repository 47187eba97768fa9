"""Calls the service knowing nothing but its description: zeep_client.py WSDL OPERATION [PARAMETER=FILE ...]"""

import pathlib
import sys

import zeep

address, operation, *given = sys.argv[1:]
arguments = {name: pathlib.Path(file).read_bytes().decode() for name, file in (pair.split("=", 1) for pair in given)}
transport = zeep.Transport()
transport.session.trust_env = False
sys.stdout.buffer.write(zeep.Client(address, transport=transport).service[operation](**arguments).encode())
