// Runs before the game's own code. The data folder is a mount of IndexedDB:
// what the game wrote last time is read in before main starts, and
// Module.crateloftSync() copies the folder back out after every write.
Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  FS.mkdir('/data');
  FS.mount(IDBFS, {}, '/data');
  addRunDependency('crateloft-data');
  FS.syncfs(true, function (error) {
    if (error) console.error('crateloft: the saved settings cannot be read (' + error + ')');
    removeRunDependency('crateloft-data');
  });
});

(function () {
  var running = false, again = false;
  Module.crateloftSync = function () {
    if (running) {
      again = true;  // one more copy once this one is done takes in everything since
      return;
    }
    running = true;
    FS.syncfs(false, function (error) {
      running = false;
      if (error) console.error('crateloft: the settings cannot be saved to IndexedDB (' + error + ')');
      if (again) {
        again = false;
        Module.crateloftSync();
      } else if (Module.onCrateloftSaved) {
        Module.onCrateloftSaved();
      }
    });
  };
  // True when no copy is under way or waiting.
  Module.crateloftSaved = function () { return !running && !again; };
})();

Module.crateloftFailed = function () {
  if (Module.setStatus) Module.setStatus('The game could not start in this browser.');
};
