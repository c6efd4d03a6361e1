// Being written: start-up, main loop and shutdown.
