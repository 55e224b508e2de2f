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

// Pictures fetched when first shown (the host asks for them by their path in
// the page's file system, which is their address beside the page): the whole
// file replaces the head the package brought until it is decoded, then the
// head goes back, so that the bytes do not stay in memory.
(function () {
  var heads = {}, underWay = 0;
  function showFetching() {
    var box = document.getElementById('fetching');
    if (box) box.style.display = underWay > 0 ? '' : 'none';
  }
  Module.crateloftFetch = function (path, id) {
    underWay++;
    showFetching();
    function done(ok) {
      underWay--;
      showFetching();
      Module._crateloft_fetched(id, ok ? 1 : 0);
    }
    fetch(encodeURI(path.substring(1)))
      .then(function (response) {
        if (!response.ok) throw new Error('HTTP ' + response.status);
        return response.arrayBuffer();
      })
      .then(function (buffer) {
        if (!(path in heads)) heads[path] = FS.readFile(path);
        FS.writeFile(path, new Uint8Array(buffer));
        done(true);
      })
      .catch(function (error) {
        console.error('crateloft: ' + path + ' could not be fetched (' + error + ')');
        done(false);
      });
  };
  Module.crateloftRelease = function (path) {
    if (path in heads) {
      FS.writeFile(path, heads[path]);
      delete heads[path];
    }
  };
})();

// The player's language's voices, before the game starts: each file to its
// place in the page's file system; one that cannot be had is left out (the
// game then uses the default sound).
Module.crateloftFetchVoices = function (paths) {
  if (Module.setStatus) Module.setStatus('Loading voices…');
  Promise.all(paths.map(function (path) {
    return fetch(encodeURI(path.substring(1)))
      .then(function (response) {
        if (!response.ok) throw new Error('HTTP ' + response.status);
        return response.arrayBuffer();
      })
      .then(function (buffer) {
        var slash = path.lastIndexOf('/');
        FS.createPath('/', path.substring(1, slash), true, true);
        FS.writeFile(path, new Uint8Array(buffer));
      })
      .catch(function (error) {
        console.error('crateloft: ' + path + ' could not be fetched (' + error + ')');
      });
  })).then(function () {
    if (Module.setStatus) Module.setStatus('');
    Module._crateloft_voices_in();
  });
};
