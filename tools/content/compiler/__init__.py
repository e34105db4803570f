"""Content compiler: turns the content/ source tree into the packaged resource root."""
