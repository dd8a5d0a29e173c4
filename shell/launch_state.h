#pragma once
// The shared objects the app makes as it runs (the tab bar controller and its provider, the service
// layer's shared state, push, the chat app, the storyboard's scenes), back to what a new process
// finds before its launch. The runner's kill and the launch tests' teardown both use it, so an object
// added to the app is reset in one place.
void resetSharedObjectsForNextLaunch();
