package org.crateloft;

import android.content.BroadcastReceiver;
import android.content.Context;
import android.content.Intent;

/** After a restart of the device, sets the reminders that were pending again. */
public class BootReceiver extends BroadcastReceiver {
  @Override
  public void onReceive(Context context, Intent intent) {
    // Only the system sends this one; any other intent does nothing.
    if (!Intent.ACTION_BOOT_COMPLETED.equals(intent.getAction())) return;
    Reminders.setAgain(context, System.currentTimeMillis());
  }
}
