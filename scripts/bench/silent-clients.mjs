// Holds N connections to 127.0.0.1:<port> that never send a byte; each one
// the server closes is opened again, so N stay open. Prints "ready" once all
// are connected; runs until killed.
//
//   node silent-clients.mjs <port> <count>
import net from 'node:net';

const [port, count] = process.argv.slice(2).map(Number);
let connected = 0;
let announced = false;

function hold() {
  const socket = net.connect({ host: '127.0.0.1', port });
  socket.on('connect', () => {
    connected += 1;
    if (!announced && connected >= count) {
      announced = true;
      console.log('ready');
    }
  });
  socket.on('data', () => {});
  socket.on('error', () => {});
  socket.on('close', () => setImmediate(hold));
}

for (let i = 0; i < count; i += 1) hold();
